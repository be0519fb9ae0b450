// The clocks of a world: scaled and real frame time, the fixed physics step, the time scale and
// the cap on physics steps per frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/World.h"
#include "engine_test_support.h"

namespace qp::test {
namespace {

TEST(Time, ClocksSeenFromCallbacks) {
  World world;
  world.time().timeScale = 0.5;
  auto* r = world.createObject("Clock")->addComponent<Recorder>("clock");
  int checkedSteps = 0, checkedFrames = 0;
  r->whenStep = [&](Recorder& self) {
    const Time& t = self.time();
    ++checkedSteps;
    EXPECT_TRUE(t.inPhysicsStep);
    EXPECT_DOUBLE_EQ(t.stepDelta(), 0.02);
    EXPECT_DOUBLE_EQ(t.deltaTime, 0.05);
  };
  r->whenFrame = [&](Recorder& self) {
    const Time& t = self.time();
    ++checkedFrames;
    EXPECT_FALSE(t.inPhysicsStep);
    EXPECT_DOUBLE_EQ(t.deltaTime, 0.05);
    EXPECT_DOUBLE_EQ(t.stepDelta(), 0.05);
    EXPECT_DOUBLE_EQ(t.unscaledDeltaTime, 0.1);
  };
  runFrames(world, 10, 0.1);
  const Time& t = world.time();
  EXPECT_EQ(checkedFrames, 10);
  EXPECT_EQ(checkedSteps, 25);  // 0.05 s of game time a frame is 2.5 steps
  EXPECT_EQ(t.frameCount, 10u);
  EXPECT_EQ(t.physicsStepCount, 25u);
  EXPECT_NEAR(t.time, 0.5, 1e-9);
  EXPECT_NEAR(t.unscaledTime, 1.0, 1e-9);
  EXPECT_NEAR(t.fixedTime, 0.5, 1e-9);

  // A frame time that is negative or not a number counts as no time at all.
  r->whenStep = nullptr;
  r->whenFrame = nullptr;
  world.frame(-1);
  world.frame(std::numeric_limits<double>::quiet_NaN());
  world.frame(std::numeric_limits<double>::infinity());
  EXPECT_EQ(t.frameCount, 13u);
  EXPECT_NEAR(t.time, 0.5, 1e-9);
  EXPECT_NEAR(t.unscaledTime, 1.0, 1e-9);
  EXPECT_EQ(t.physicsStepCount, 25u);
}

TEST(Time, ScaleZeroStopsGameTimeButNotRealTimeOrFrames) {
  World world;
  auto* r = world.createObject("Clock")->addComponent<Recorder>("clock");
  world.frame(0.02);
  world.time().timeScale = 0;
  runFrames(world, 50, 0.02);
  EXPECT_EQ(r->frames, 51);
  EXPECT_EQ(r->steps, 1);
  EXPECT_NEAR(world.time().time, 0.02, 1e-12);
  EXPECT_NEAR(world.time().unscaledTime, 1.02, 1e-9);
  EXPECT_DOUBLE_EQ(world.time().deltaTime, 0.0);
  world.time().timeScale = 1;
  world.frame(0.02);
  EXPECT_EQ(r->steps, 2);
}

struct StepCase {
  const char* name;
  double dt;
  double timeScale;
  int frames;
  int cap;
  long expectedSteps;
  int expectedMostInAFrame;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class PhysicsSteps : public ::testing::TestWithParam<StepCase> {};

// Over many frames of a fixed dt the world runs as many steps as the game time holds whole
// fixed steps, never more than the cap in one frame; a capped frame drops its backlog.
TEST_P(PhysicsSteps, TotalOverManyFrames) {
  const StepCase& c = GetParam();
  World world;
  world.time().timeScale = c.timeScale;
  world.time().maxPhysicsStepsPerFrame = c.cap;
  auto* r = world.createObject("Body")->addComponent<Recorder>("body");
  int most = 0;
  for (int i = 0; i < c.frames; ++i) {
    int before = r->steps;
    world.frame(c.dt);
    most = std::max(most, r->steps - before);
  }
  EXPECT_EQ(r->steps, c.expectedSteps);
  EXPECT_EQ(static_cast<long>(world.time().physicsStepCount), c.expectedSteps);
  EXPECT_EQ(most, c.expectedMostInAFrame);
  EXPECT_NEAR(world.time().fixedTime, 0.02 * static_cast<double>(c.expectedSteps), 1e-9);
  EXPECT_NEAR(world.time().unscaledTime, c.dt * c.frames, 1e-9);
  EXPECT_NEAR(world.time().time, c.dt * c.timeScale * c.frames, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    FrameTimes, PhysicsSteps,
    ::testing::Values(StepCase{"dt_0_01", 0.01, 1, 200, 10, 100, 1},
                      StepCase{"dt_0_02", 0.02, 1, 200, 10, 200, 1},
                      StepCase{"dt_1_60", 1.0 / 60, 1, 600, 10, 500, 1},
                      StepCase{"dt_1_300", 1.0 / 300, 1, 600, 10, 100, 1},
                      StepCase{"dt_0_05", 0.05, 1, 200, 10, 500, 3},
                      StepCase{"dt_0_5_capped_at_10", 0.5, 1, 20, 10, 200, 10},
                      StepCase{"dt_0_5_capped_at_4", 0.5, 1, 20, 4, 80, 4},
                      StepCase{"dt_0_2_exactly_the_cap", 0.2, 1, 20, 10, 200, 10},
                      StepCase{"half_speed", 0.02, 0.5, 200, 10, 100, 1},
                      StepCase{"pause_scale_0_001", 1.0 / 60, 0.001, 6000, 10, 5, 1},
                      StepCase{"overlay_scale_0", 1.0 / 60, 0, 600, 10, 0, 0}),
    [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

TEST(Time, FrameAfterACappedFrameRunsNoBacklog) {
  World world;
  auto* r = world.createObject("Body")->addComponent<Recorder>("body");
  world.frame(0.5);
  EXPECT_EQ(r->steps, 10);
  world.frame(0.02);
  EXPECT_EQ(r->steps, 11);
  world.frame(0.01);
  world.frame(0.01);
  EXPECT_EQ(r->steps, 12);
}

}  // namespace
}  // namespace qp::test
