/*
 * Adds up the house's events and per-step measurements, and keeps them as entries when a trace is
 * wanted. The totals grow either way; traceLines() sorts and formats the entries afterwards.
 */
#include "bench/peer_house/HouseLog.h"

#include <algorithm>
#include <tuple>

namespace qp::peerhouse {

std::string describe(const HouseTotals& t) {
  return "enter=" + std::to_string(t.enter) + " exit=" + std::to_string(t.exit) + " stay=" + std::to_string(t.stay) +
         " door_enter=" + std::to_string(t.doorEnter) + " door_exit=" + std::to_string(t.doorExit) +
         " ray_hits=" + std::to_string(t.rayHits);
}

void HouseLog::event(TraceTag tag, std::uint64_t step, int resident, int target) {
  switch (tag) {
    case TraceTag::Enter: ++totals_.enter; break;
    case TraceTag::Exit: ++totals_.exit; break;
    case TraceTag::DoorEnter: ++totals_.doorEnter; break;
    case TraceTag::DoorExit: ++totals_.doorExit; break;
    // Steps arrive through measurement(), so this tag leaves before an entry is stored.
    case TraceTag::Step: return;
  }
  if (keepTrace_) entries_.push_back({step, tag, resident, target});
}

void HouseLog::measurement(std::uint64_t step, std::uint64_t stays, bool rayHit) {
  totals_.stay += stays;
  totals_.rayHits += rayHit ? 1 : 0;
  lastStays_ = stays;
  if (keepTrace_) entries_.push_back({step, TraceTag::Step, std::int64_t(stays), rayHit ? 1 : -1});
}

std::vector<std::string> HouseLog::traceLines() const {
  // Sorting a copy leaves the log in arrival order and lets the method stay const.
  std::vector<Entry> sorted = entries_;
  std::sort(sorted.begin(), sorted.end(), [](const Entry& x, const Entry& y) {
    // The key covers all four fields, so entries that tie are identical and their order cannot
    // show.
    return std::tie(x.step, x.tag, x.a, x.b) < std::tie(y.step, y.tag, y.a, y.b);
  });
  // Indexed by the TraceTag value, so both must keep the same order.
  static const char* const kTags[] = {"DE", "DX", "E", "S", "X"};
  std::vector<std::string> lines;
  lines.reserve(sorted.size());
  for (const Entry& e : sorted) {
    std::string line = std::string(kTags[int(e.tag)]) + " " + std::to_string(e.step) + " " + std::to_string(e.a) + " ";
    // A step without a hit holds -1 in b: step 7 with 3 stays gives "S 7 3 -".
    line += e.tag == TraceTag::Step && e.b < 0 ? std::string("-") : std::to_string(e.b);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace qp::peerhouse
