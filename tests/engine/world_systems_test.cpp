// The world's physics and frame systems: each step and frame calls the systems listed when the
// pass began, so a system may add or remove systems (itself included) while it runs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/World.h"

namespace qp::test {
namespace {

// Counts its calls; the one marked `changer` removes itself and adds `newcomer` on its first
// step, and does the same with frame systems when it is told a frame begins.
struct CountingSystem : PhysicsSystem, FrameSystem {
  int steps = 0, begins = 0, ends = 0;
  bool changer = false;
  CountingSystem* newcomer = nullptr;
  void physicsStep(World& world) override {
    if (steps++ == 0 && changer) {
      world.removePhysicsSystem(this);
      world.addPhysicsSystem(newcomer);
    }
  }
  void frameBegins(World& world) override {
    if (begins++ == 0 && changer) {
      world.removeFrameSystem(this);
      world.addFrameSystem(newcomer);
    }
  }
  void frameEnded(World&) override { ++ends; }
};

// How many systems there are before the change (a handful and more than a handful).
class Systems : public ::testing::TestWithParam<int> {};

TEST_P(Systems, ChangesMadeDuringAPassTakeEffectFromTheNextOne) {
  const int n = GetParam();
  World world;
  world.time().fixedDeltaTime = 0.02;
  std::vector<std::unique_ptr<CountingSystem>> listed;
  for (int i = 0; i < n; ++i) {
    listed.push_back(std::make_unique<CountingSystem>());
    world.addPhysicsSystem(listed.back().get());
    world.addFrameSystem(listed.back().get());
  }
  CountingSystem newcomer;
  listed.front()->changer = true;
  listed.front()->newcomer = &newcomer;

  world.frame(0.02);  // one step
  // The pass that made the change ran every system listed at its start, the newcomer none.
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(listed[i]->steps, 1) << "system " << i;
    EXPECT_EQ(listed[i]->begins, 1) << "system " << i;
  }
  EXPECT_EQ(newcomer.steps, 0);
  EXPECT_EQ(newcomer.begins, 0);
  // Frame ends come after the change: the newcomer is called, the one that left is not.
  EXPECT_EQ(listed.front()->ends, 0);
  EXPECT_EQ(newcomer.ends, 1);

  world.frame(0.02);
  EXPECT_EQ(listed.front()->steps, 1);
  EXPECT_EQ(listed.front()->begins, 1);
  EXPECT_EQ(newcomer.steps, 1);
  EXPECT_EQ(newcomer.begins, 1);
  for (int i = 1; i < n; ++i) EXPECT_EQ(listed[i]->steps, 2) << "system " << i;

  for (auto& s : listed) {
    world.removePhysicsSystem(s.get());
    world.removeFrameSystem(s.get());
  }
  world.removePhysicsSystem(&newcomer);
  world.removeFrameSystem(&newcomer);
}

INSTANTIATE_TEST_SUITE_P(World, Systems, ::testing::Values(1, 4, 5, 9));

}  // namespace
}  // namespace qp::test
