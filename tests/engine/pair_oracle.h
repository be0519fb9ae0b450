#pragma once
// The check that the collision world's pairs are right: pairs as the enter and exit events tell
// them, set beside the all-pairs test of the same boxes (engine/physics/PairOracle.h, shared
// with the collision world's self-check), and each box's overlap count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PairOracle.h"
#include "engine/physics/Physics.h"

namespace qp::test {

// (mine, other) for every pair a collider is in, from each side.
using Pairs = std::set<std::pair<const Collider*, const Collider*>>;

// The pairs whose stays came, as (first made, second made) by the colliders' creation order, in
// the order they came.
using StayOrder = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// Keeps the pairs its collider is in, as the enter and exit events tell them.
class PairLog : public Component {
 public:
  Pairs* pairs = nullptr;
  const Collider* mine = nullptr;

 protected:
  void onTriggerEnter(Collider& o) override { EXPECT_TRUE(pairs->insert({mine, &o}).second); }
  void onTriggerExit(Collider& o) override { EXPECT_EQ(pairs->erase({mine, &o}), 1u); }
};

// Keeps the stays its collider hears.
class StayLog : public Component {
 public:
  const Collider* mine = nullptr;
  StayOrder* stays = nullptr;
  void onTriggerStay(Collider& o) override {
    const std::uint64_t a = mine->sequence(), b = o.sequence();
    stays->push_back({std::min(a, b), std::max(a, b)});
  }

 protected:
};

// The stays of a step came one pair after the other (both sides of a pair together), pairs in
// creation order, each present pair once.
inline ::testing::AssertionResult staysInPairOrder(const StayOrder& stays, std::size_t pairs) {
  std::size_t distinct = 0;
  for (std::size_t i = 0; i < stays.size(); ++i) {
    if (i > 0 && stays[i] < stays[i - 1])
      return ::testing::AssertionFailure() << "stay " << i << " comes before the one it follows";
    distinct += i == 0 || stays[i] != stays[i - 1];
  }
  if (distinct != pairs)
    return ::testing::AssertionFailure() << "stays for " << distinct << " pairs, " << pairs << " pairs present";
  return ::testing::AssertionSuccess();
}

// Every pair of the boxes by testing each against each, from each side.
inline Pairs allPairsFromEachSide(const Physics& physics, const std::vector<BoxCollider*>& boxes) {
  Pairs out;
  for (const ColliderPair& p : allPairs(physics, std::vector<const Collider*>(boxes.begin(), boxes.end()))) {
    out.insert({p.first, p.second});
    out.insert({p.second, p.first});
  }
  return out;
}

// The events' pairs and every box's overlap count agree with the all-pairs test.
inline ::testing::AssertionResult matchesAllPairs(Physics& physics, const Pairs& fromEvents,
                                                  const std::vector<BoxCollider*>& boxes) {
  const Pairs expected = allPairsFromEachSide(physics, boxes);
  if (fromEvents != expected)
    return ::testing::AssertionFailure() << "the events tell " << fromEvents.size() / 2 << " pairs, a test of all finds "
                                         << expected.size() / 2;
  if (physics.pairCount() != expected.size() / 2)
    return ::testing::AssertionFailure() << "the world keeps " << physics.pairCount() << " pairs, a test of all finds "
                                         << expected.size() / 2;
  for (BoxCollider* b : boxes) {
    std::size_t n = 0;
    for (const auto& [x, y] : expected) n += x == b;
    if (physics.overlapCount(*b) != n)
      return ::testing::AssertionFailure() << b->object()->name() << " counts " << physics.overlapCount(*b)
                                           << " overlaps, a test of all finds " << n;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace qp::test
