// The collision world's self-check: after every step's test, the pairs it keeps are held
// against the all-pairs oracle (PairOracle.h), so that a change to the incremental tests that
// loses or invents a pair stops the run at the step where it first shows.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include "engine/physics/PairOracle.h"
#include "engine/physics/Physics.h"

namespace qp {

namespace {

constexpr const char* kSwitch = "QP_PHYSICS_SELF_CHECK";
// Lines of each kind in a report: a drift shows in its first few pairs, a flood says no more.
constexpr std::size_t kReportLines = 20;

#ifdef NDEBUG
constexpr bool kBuildDefault = false;
#else
constexpr bool kBuildDefault = true;
#endif

bool readSwitch() {
  const char* v = std::getenv(kSwitch);
  if (!v || !*v) return kBuildDefault;
  const std::string_view value(v);
  if (value == "1") return true;
  if (value == "0") return false;
  std::fprintf(stderr, "%s is \"%s\": expected 1 (on) or 0 (off); the collision self-check stays %s\n", kSwitch, v,
               kBuildDefault ? "on" : "off");
  return kBuildDefault;
}

// A collider by its object's path, with its place among the object's colliders when there are
// several.
std::string describe(const Collider& c) {
  std::string out = "\"" + c.object()->path() + "\"";
  int count = 0, mine = 0;
  for (const auto& x : c.object()->components())
    if (const auto* other = dynamic_cast<const Collider*>(x.get())) {
      ++count;
      if (other == &c) mine = count;
    }
  if (count > 1) out += " (collider " + std::to_string(mine) + " of " + std::to_string(count) + ")";
  if (!c.isAlive()) out += " (destroyed)";
  return out;
}

std::string describe(const ColliderPair& p) { return describe(*p.first) + " and " + describe(*p.second); }

// Appends `heading` and a line for each item, at most kReportLines of them.
template <class T, class Line>
void listUnder(std::string& out, const char* heading, const std::vector<T>& items, Line line) {
  if (items.empty()) return;
  out += "\n  ";
  out += heading;
  out += ":";
  for (std::size_t i = 0; i < items.size() && i < kReportLines; ++i) out += "\n    " + line(items[i]);
  if (items.size() > kReportLines) out += "\n    ... and " + std::to_string(items.size() - kReportLines) + " more";
}

}  // namespace

bool Physics::selfCheckByDefault() {
  static const bool on = readSwitch();
  return on;
}

std::string Physics::pairDrift() const {
  const std::vector<const Collider*> colliders = collidersTakingPart(world_);
  const std::vector<ColliderPair> expected = allPairs(*this, colliders);
  std::vector<ColliderPair> kept;
  kept.reserve(order_.size());
  for (const Ordered& o : order_) {
    const Pair& pr = pairs_[o.pair];
    kept.push_back({proxies_[pr.a].collider.get(), proxies_[pr.b].collider.get()});
  }
  std::sort(kept.begin(), kept.end(), pairBefore);
  std::vector<ColliderPair> missing, extra;
  std::set_difference(expected.begin(), expected.end(), kept.begin(), kept.end(), std::back_inserter(missing),
                      pairBefore);
  std::set_difference(kept.begin(), kept.end(), expected.begin(), expected.end(), std::back_inserter(extra),
                      pairBefore);

  // Each collider's own list of partners (what overlapping() and overlapCount() read) against
  // the pairs it is in.
  std::unordered_map<const Collider*, std::size_t> found;
  for (const ColliderPair& p : expected) {
    ++found[p.first];
    ++found[p.second];
  }
  struct Count {
    const Collider* collider;
    std::size_t kept, found;
  };
  std::vector<Count> countsOff;
  for (const Collider* c : colliders) {
    const auto it = found.find(c);
    const std::size_t n = it == found.end() ? 0 : it->second;
    if (overlapCount(*c) != n) countsOff.push_back({c, overlapCount(*c), n});
  }

  if (missing.empty() && extra.empty() && countsOff.empty()) return "";
  std::string out = "the pairs kept differ from an all-pairs test of the " + std::to_string(colliders.size()) +
                    " colliders taking part (pairs kept " + std::to_string(kept.size()) + ", found " +
                    std::to_string(expected.size()) + ")";
  const auto pairLine = [](const ColliderPair& p) { return describe(p); };
  listUnder(out, "missing: the boxes overlap and may meet, but no pair is kept", missing, pairLine);
  listUnder(out, "kept, but the all-pairs test finds no pair", extra, pairLine);
  listUnder(out, "overlap counts that are off", countsOff, [](const Count& c) {
    return describe(*c.collider) + " counts " + std::to_string(c.kept) + ", the all-pairs test finds " +
           std::to_string(c.found);
  });
  return out;
}

void Physics::checkPairs() const {
  const std::string drift = pairDrift();
  if (drift.empty()) return;
  const Time& t = world_.time();
  std::fprintf(stderr, "collision self-check failed in physics step %llu (frame %llu): %s\n(%s=0 switches the check off)\n",
               static_cast<unsigned long long>(t.physicsStepCount), static_cast<unsigned long long>(t.frameCount),
               drift.c_str(), kSwitch);
  std::fflush(stderr);
  std::abort();
}

}  // namespace qp
