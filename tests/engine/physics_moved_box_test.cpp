// A box collider that only moves has its box worked out at the step from an offset kept for it
// (while its object is a root, not turned, and of the same scale). Whatever else changes between
// two moves, in the same round as a move, must show in the box the world keeps: checked by rays
// against the collider's own bounds() and by the pairs against an all-pairs test.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "pair_oracle.h"

namespace qp {
namespace {

using test::matchesAllPairs;
using test::PairLog;
using test::Pairs;

struct ChangeCase {
  const char* name;
  // Applied to the mover (and a spare object that may become its parent) between two moves.
  std::function<void(SceneObject& mover, BoxCollider& box, SceneObject& spare)> change;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class MovedBox : public ::testing::TestWithParam<ChangeCase> {};

// The world's box of `box` is where rays from the left and from above meet it (within the
// rounding of the hit point, far below any change the cases make).
::testing::AssertionResult keptAsBounds(Physics& physics, const BoxCollider& box, int layer) {
  const Bounds want = box.bounds();
  RaycastHit hit;
  const LayerMask mask = layerBit(layer);
  if (!physics.raycast({-50, want.center.y, want.center.z}, {1, 0, 0}, 200, hit, mask, TriggerQuery::Collide) ||
      hit.collider != &box)
    return ::testing::AssertionFailure() << "a ray from the left misses the box";
  constexpr float kRounding = 1e-4f;
  if (std::fabs(hit.point.x - want.min().x) > kRounding)
    return ::testing::AssertionFailure() << "the box's left face is at " << hit.point.x << ", its bounds say "
                                         << want.min().x;
  if (!physics.raycast({want.center.x, 50, want.center.z}, {0, -1, 0}, 200, hit, mask, TriggerQuery::Collide) ||
      hit.collider != &box)
    return ::testing::AssertionFailure() << "a ray from above misses the box";
  if (std::fabs(hit.point.y - want.max().y) > kRounding)
    return ::testing::AssertionFailure() << "the box's top is at " << hit.point.y << ", its bounds say " << want.max().y;
  return ::testing::AssertionSuccess();
}

TEST_P(MovedBox, FollowsEveryChangeMadeBetweenMoves) {
  World world;
  Physics& physics = Physics::of(world);
  physics.setSelfCheck(true);
  physics.setLayerCollision(2, 2, false);
  Pairs fromEvents;
  std::vector<BoxCollider*> boxes;
  auto add = [&](SceneObject* o, Vec3 center, Vec3 size, int layer) {
    auto* b = o->addComponent<BoxCollider>();
    b->setCenter(center);
    b->setSize(size);
    b->setTrigger(true);
    b->setLayer(layer);
    auto* log = o->addComponent<PairLog>();
    log->pairs = &fromEvents;
    log->mine = b;
    boxes.push_back(b);
    return b;
  };
  // Small standing boxes a quarter apart: any box that is off shows in its pairs.
  for (int x = 0; x < 24; ++x)
    for (int y = 0; y < 8; ++y) {
      SceneObject* o = world.createObject("Stand" + std::to_string(x) + "_" + std::to_string(y));
      o->setPosition({x * 0.25f, y * 0.25f, 0});
      add(o, {}, {0.1f, 0.1f, 1}, 2);
    }
  // The mover: off its centre and longer than high, so that a turn, a mirror or a scale moves
  // its faces.
  SceneObject* mover = world.createObject("Mover");
  mover->setPosition({1, 0.9f, 0});
  BoxCollider* box = add(mover, {0.3f, 0.1f, 0}, {0.6f, 0.2f, 1}, 1);
  SceneObject* spare = world.createObject("Spare");
  spare->setPosition({0.5f, 0.25f, 0});
  spare->setLocalScale({1.5f, 1.5f, 1});

  auto stepAndCheck = [&](const char* when) {
    world.frame(0.02);
    ASSERT_TRUE(matchesAllPairs(physics, fromEvents, boxes)) << when;
    ASSERT_TRUE(keptAsBounds(physics, *box, 1)) << when;
  };
  for (int i = 0; i < 3; ++i) {
    mover->setPosition(mover->position() + Vec3{0.125f, 0, 0});
    stepAndCheck("moves before the change");
  }
  mover->setPosition(mover->position() + Vec3{0.125f, 0.0625f, 0});
  GetParam().change(*mover, *box, *spare);
  mover->setPosition(mover->position() + Vec3{0.125f, 0, 0});
  stepAndCheck("the change, between two moves");
  for (int i = 0; i < 3; ++i) {
    mover->setPosition(mover->position() + Vec3{0.125f, 0.03125f, 0});
    stepAndCheck("moves after the change");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, MovedBox,
    ::testing::Values(ChangeCase{"NothingElse", [](SceneObject&, BoxCollider&, SceneObject&) {}},
                      ChangeCase{"Scaled", [](SceneObject& o, BoxCollider&, SceneObject&) { o.setLocalScale({2, 3, 1}); }},
                      ChangeCase{"Mirrored", [](SceneObject& o, BoxCollider&, SceneObject&) { o.setLocalScale({-1, 1, 1}); }},
                      ChangeCase{"Turned",
                                 [](SceneObject& o, BoxCollider&, SceneObject&) {
                                   o.setLocalRotation(Quat::euler({0, 0, 90}));
                                 }},
                      ChangeCase{"TurnedAndBack",
                                 [](SceneObject& o, BoxCollider&, SceneObject&) {
                                   o.setLocalRotation(Quat::euler({0, 0, 90}));
                                   o.setLocalRotation(Quat{});
                                 }},
                      ChangeCase{"MadeAChild", [](SceneObject& o, BoxCollider&, SceneObject& s) { o.setParent(&s, false); }},
                      ChangeCase{"Resized", [](SceneObject&, BoxCollider& b, SceneObject&) { b.setSize({1.2f, 0.4f, 1}); }},
                      ChangeCase{"Recentred",
                                 [](SceneObject&, BoxCollider& b, SceneObject&) { b.setCenter({-0.4f, 0.2f, 0}); }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qp
