#pragma once
// What a run of the peer house counts: the enter and exit events at breakables and doors, the
// stays (resident-breakable overlaps present after each step) and the steps in which the cat's
// ray hit something; optionally every event and step as a line of the peer's trace format.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qp::peerhouse {

struct HouseTotals {
  std::uint64_t enter = 0, exit = 0, stay = 0, doorEnter = 0, doorExit = 0, rayHits = 0;
  bool operator==(const HouseTotals&) const = default;
};
std::string describe(const HouseTotals& t);  // "enter=.. exit=.. stay=.. door_enter=.. door_exit=.. ray_hits=.."

// In the order the trace sorts them: DE, DX, E, S, X.
enum class TraceTag { DoorEnter, DoorExit, Enter, Step, Exit };

class HouseLog {
 public:
  explicit HouseLog(bool keepTrace) : keepTrace_(keepTrace) {}

  bool keepsTrace() const { return keepTrace_; }
  // An enter or exit of resident `resident` at breakable or door `target` in `step`.
  void event(TraceTag tag, std::uint64_t step, int resident, int target);
  // The state after `step`: the number of resident-breakable overlaps and whether the ray hit.
  void measurement(std::uint64_t step, std::uint64_t stays, bool rayHit);
  // A stay heard at a breakable; takeHeardStays() returns those heard since it was last asked.
  void stayHeard() { ++heardStays_; }
  std::uint64_t takeHeardStays() { return std::exchange(heardStays_, 0); }

  const HouseTotals& totals() const { return totals_; }
  std::uint64_t lastStays() const { return lastStays_; }
  // "E|X|DE|DX step resident target" and "S step stays 1|-", sorted by step, tag, then numbers.
  std::vector<std::string> traceLines() const;

 private:
  struct Entry {
    std::uint64_t step;
    TraceTag tag;
    std::int64_t a, b;  // resident and target; for a step: stays, and 1 or -1 for no hit
  };
  bool keepTrace_;
  HouseTotals totals_;
  std::uint64_t lastStays_ = 0;
  std::uint64_t heardStays_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace qp::peerhouse
