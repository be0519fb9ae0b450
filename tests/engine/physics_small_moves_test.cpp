// Boxes that move a little at a time keep their pairs without a test while no test of theirs can
// come out otherwise (within the room their last test left): checked here against an all-pairs
// test of the same boxes after every step, with steps as small as one float ulp, boxes that touch
// exactly, coordinates small and large (where an ulp is a large part of a step), and movers
// creeping through the band where the float test and the exact one disagree.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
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

struct SmallMovesCase {
  const char* name;
  float origin;  // where the boxes stand: the size of the coordinates
};
void PrintTo(const SmallMovesCase& c, std::ostream* os) { *os << c.name; }

class SmallMoves : public ::testing::TestWithParam<SmallMovesCase> {};

TEST_P(SmallMoves, KeepThePairsAnAllPairsTestFinds) {
  const float origin = GetParam().origin;
  World world;
  Physics& physics = Physics::of(world);
  physics.setSelfCheck(true);  // the world holds its pairs against the same test inside each step too
  // Movers (layers 0 and 1) meet only the standing boxes (layer 2), so that what a mover's last
  // test found holds until it moves too far or a standing box moves.
  physics.setLayerCollision(2, 2, false);
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b) physics.setLayerCollision(a, b, false);
  std::mt19937 rng(777);
  std::uniform_int_distribution<int> sixteenths(0, 16 * 12);
  std::uniform_real_distribution<float> unit(0, 1);

  std::vector<SceneObject*> movers;
  std::vector<BoxCollider*> boxes;
  Pairs fromEvents;
  auto add = [&](const std::string& name, Vec3 at, Vec3 size, bool trigger, int layer) {
    SceneObject* o = world.createObject(name);
    o->setPosition(at);
    auto* b = o->addComponent<BoxCollider>();
    b->setSize(size);
    b->setTrigger(trigger);
    b->setLayer(layer);
    auto* log = o->addComponent<PairLog>();
    log->pairs = &fromEvents;
    log->mine = b;
    boxes.push_back(b);
    return o;
  };
  // Standing boxes on a lattice of sixteenths, so that movers on sixteenths touch them exactly.
  for (int i = 0; i < 40; ++i)
    add("Stand" + std::to_string(i), {origin + sixteenths(rng) / 16.0f, sixteenths(rng) / 64.0f, 0},
        {0.5f + (i % 4) / 8.0f, 0.5f + (i % 3) / 4.0f, 1}, true, 2);
  // Movers, some triggers and some solid.
  for (int i = 0; i < 30; ++i)
    movers.push_back(add("Mover" + std::to_string(i), {origin + sixteenths(rng) / 16.0f, sixteenths(rng) / 64.0f, 0},
                         {0.25f + (i % 5) / 8.0f, 0.75f, 1}, i % 3 != 0, i % 2));

  // Each mover creeps along a heading of its own, by a sixteenth, a thousandth or one ulp, and
  // now and then turns, so that it slides along, into and out of the standing boxes' faces.
  std::vector<Vec3> heading(movers.size());
  for (auto& h : heading) h = {unit(rng) < 0.5f ? 1.0f : -1.0f, unit(rng) < 0.5f ? 1.0f : 0.0f, 0};
  for (int step = 0; step < 400; ++step) {
    for (std::size_t i = 0; i < movers.size(); ++i) {
      if (unit(rng) < 0.05f) heading[i] = {heading[i].x * -1, unit(rng) < 0.5f ? -heading[i].y : heading[i].y, 0};
      Vec3 p = movers[i]->position();
      const float r = unit(rng);
      for (int axis = 0; axis < 2; ++axis) {
        float& v = axis == 0 ? p.x : p.y;
        const float dir = axis == 0 ? heading[i].x : heading[i].y;
        if (dir == 0) continue;
        if (r < 0.4f) v += dir / 16;
        else if (r < 0.7f) v += dir / 1000;
        else v = std::nextafter(v, dir > 0 ? INFINITY : -INFINITY);
      }
      movers[i]->setPosition(p);
    }
    // Now and then a standing box moves a little, which every mover near it must see.
    if (step % 37 == 0) {
      SceneObject* o = boxes[std::size_t(step / 37) % 40]->object();
      o->setPosition(o->position() + Vec3{1.0f / 16, 0, 0});
    }
    world.frame(0.02);
    ASSERT_TRUE(matchesAllPairs(physics, fromEvents, boxes)) << "step " << step;
  }
  EXPECT_GT(physics.pairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Physics, SmallMoves,
                         ::testing::Values(SmallMovesCase{"NearZero", 0}, SmallMovesCase{"AcrossAHouse", 150},
                                           SmallMovesCase{"FarOut", 65536},
                                           // An ulp here is 1/64: larger than a thousandth.
                                           SmallMovesCase{"VeryFarOut", 1048576}),
                         [](const ::testing::TestParamInfo<SmallMovesCase>& info) {
                           return std::string(info.param.name);
                         });

// Near the origin a box's centre has bits far below those of a box 0.75 away, so the test's
// subtraction rounds: a mover whose box has left the standing box by up to about 3e-8 still
// overlaps it in float. Movers creep through that band by a nanounit a step, far less than the
// room their last test left; the pair must follow the float test all the same: coming in from
// clearly apart, coming in from within the band, and leaving from within it, slowly or at once.
struct CreepCase {
  const char* name;
  float start, step;
  int steps;
};
void PrintTo(const CreepCase& c, std::ostream* os) { *os << c.name; }

class Creep : public ::testing::TestWithParam<CreepCase> {};

TEST_P(Creep, ThroughTheTestsRoundingIsSeen) {
  const CreepCase& c = GetParam();
  World world;
  Physics& physics = Physics::of(world);
  physics.setLayerCollision(1, 1, false);  // nothing else that moves could make the mover test again
  SceneObject* stand = world.createObject("Stand");
  stand->setPosition({0.75f, 0, 0});
  auto* standBox = stand->addComponent<BoxCollider>();
  standBox->setTrigger(true);
  SceneObject* mover = world.createObject("Mover");
  auto* moverBox = mover->addComponent<BoxCollider>();
  moverBox->setSize({0.5f, 1, 1});  // touching at a centre of exactly 0
  moverBox->setLayer(1);
  int changes = 0;
  bool was = false;
  for (int step = 0; step <= c.steps; ++step) {
    mover->setPosition({c.start + float(step) * c.step, 0, 0});
    world.frame(0.02);
    const bool overlaps = moverBox->bounds().intersects(standBox->bounds());
    ASSERT_EQ(physics.overlapCount(*standBox), overlaps ? 1u : 0u) << "step " << step << ", x " << mover->position().x;
    if (step > 0) changes += overlaps != was;
    was = overlaps;
  }
  EXPECT_EQ(changes, 1) << "the float test changes its mind once on the way";
}

INSTANTIATE_TEST_SUITE_P(Physics, Creep,
                         ::testing::Values(CreepCase{"InFromClearlyApart", -1e-6f, 1e-9f, 1100},
                                           CreepCase{"InFromWithinTheRounding", -1e-7f, 1e-9f, 200},
                                           CreepCase{"OutFromWithinTheRounding", -1e-8f, -1e-9f, 100},
                                           CreepCase{"OutFromWithinTheRoundingAtOnce", -1e-8f, -2e-6f, 1}),
                         [](const ::testing::TestParamInfo<CreepCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qp
