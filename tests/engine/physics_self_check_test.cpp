// The collision world's self-check: a collider whose box changes without telling the world (the
// kind of fault a change to the incremental tests would make) leaves pairs that drift from the
// all-pairs test; the check names the step and the pairs, and in the step it stops the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

namespace qp {
namespace {

using ::testing::HasSubstr;

// A box in world space that the collision world is never told about when it changes.
class SilentBox : public Collider {
 public:
  Bounds box{{10, 0, 0}, {0.5f, 0.5f, 0.5f}};
  Bounds bounds() const override { return box; }
};

constexpr Bounds kApart{{10, 0, 0}, {0.5f, 0.5f, 0.5f}};
constexpr Bounds kOverVase{{0.5f, 0, 0}, {0.5f, 0.5f, 0.5f}};

// A vase's trigger in a room, and a cat whose box moves silently, from `from` to `to`, between
// the first frame and the second.
struct DriftCase {
  const char* name;
  Bounds from, to;
  bool secondCollider;  // the cat has a second, far-off collider, so its colliders are told apart
  const char* expected;  // what the report says
};
void PrintTo(const DriftCase& c, std::ostream* os) { *os << c.name; }

const DriftCase kDrifts[] = {
    {"APairNeverBegun", kApart, kOverVase, false,
     "(pairs kept 0, found 1)\n"
     "  missing: the boxes overlap and may meet, but no pair is kept:\n"
     "    \"Room/Vase\" and \"Cat\"\n"
     "  overlap counts that are off:\n"
     "    \"Room/Vase\" counts 0, the all-pairs test finds 1\n"
     "    \"Cat\" counts 0, the all-pairs test finds 1"},
    {"APairNeverEnded", kOverVase, kApart, true,
     "(pairs kept 1, found 0)\n"
     "  kept, but the all-pairs test finds no pair:\n"
     "    \"Room/Vase\" and \"Cat\" (collider 1 of 2)\n"
     "  overlap counts that are off:\n"
     "    \"Room/Vase\" counts 1, the all-pairs test finds 0\n"
     "    \"Cat\" (collider 1 of 2) counts 1, the all-pairs test finds 0"},
};

class SelfCheck : public ::testing::TestWithParam<DriftCase> {
 protected:
  void SetUp() override {
    const DriftCase& c = GetParam();
    SceneObject* room = world.createObject("Room");
    auto* vase = world.createObject("Vase", room)->addComponent<BoxCollider>();
    vase->setTrigger(true);
    SceneObject* cat = world.createObject("Cat");
    box = cat->addComponent<SilentBox>();
    box->box = c.from;
    if (c.secondCollider) cat->addComponent<BoxCollider>()->setCenter({-50, 0, 0});
  }

  World world;
  SilentBox* box = nullptr;
};

TEST_P(SelfCheck, NamesThePairsThatDriftFromTheAllPairsTest) {
  Physics& physics = Physics::of(world);
  physics.setSelfCheck(false);
  world.frame(0.02);
  EXPECT_EQ(physics.pairDrift(), "") << "told of every change so far";
  box->box = GetParam().to;
  world.frame(0.02);
  EXPECT_THAT(physics.pairDrift(), HasSubstr(GetParam().expected));
}

using SelfCheckDeathTest = SelfCheck;

TEST_P(SelfCheckDeathTest, StopsTheRunInTheStepTheDriftShows) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Physics& physics = Physics::of(world);
  physics.setSelfCheck(true);
  world.frame(0.02);
  const std::uint64_t step = world.time().physicsStepCount + 1, frame = world.time().frameCount + 1;
  box->box = GetParam().to;
  EXPECT_DEATH(world.frame(0.02), "collision self-check failed in physics step " + std::to_string(step) + " \\(frame " +
                                      std::to_string(frame) + "\\): the pairs kept differ");
}

INSTANTIATE_TEST_SUITE_P(Physics, SelfCheck, ::testing::ValuesIn(kDrifts),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Physics, SelfCheckDeathTest, ::testing::ValuesIn(kDrifts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qp
