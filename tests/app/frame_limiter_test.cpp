// The window's frame pacing, on a clock the test moves by hand.
#include <gtest/gtest.h>

#include <vector>

#include "app/FrameLimiter.h"

namespace qp::app {
namespace {

TEST(FrameLimiter, BudgetFollowsTheTargetRate) {
  struct Case {
    int target;
    bool vsync;
    double busy, budget;
  };
  const Case cases[] = {
      {30, false, 0.001, 1.0 / 30},
      {30, true, 0.020, 1.0 / 30},  // a set rate is kept even where the display could go faster
      {-1, false, 0.001, 1.0 / 60}, // no rate and no vsync: a sane 60
      {0, false, 0.001, 1.0 / 60},
      {-1, true, 0.016, 0.0},       // the display paced the frame
      {-1, true, 0.0005, 1.0 / 60}, // vsync asked for but the present did not wait (hidden window)
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(FrameLimiter::frameBudget(c.target, c.vsync, c.busy), c.budget) << c.target << " " << c.busy;
}

// Vsync on by default whatever the game asks; without it the player's cap, or the game's rate
// when that is lower.
TEST(FrameLimiter, PacingFollowsTheSettingsWithTheGamesRateAsACeiling) {
  struct Case {
    bool vsync;
    int cap, gameRate;
    bool vsyncOut;
    int rate;
  };
  const Case cases[] = {
      {true, 60, 300, true, 300},  // the display paces; 300 only bounds it
      {true, 60, -1, true, -1},
      {false, 60, 300, false, 60},
      {false, 144, 300, false, 144},
      {false, 144, 30, false, 30},
      {false, 75, -1, false, 75},
  };
  for (const auto& c : cases) {
    const FrameLimiter::Pacing p = FrameLimiter::pacing(c.vsync, c.cap, c.gameRate);
    EXPECT_EQ(p.vsync, c.vsyncOut) << c.cap << " " << c.gameRate;
    EXPECT_EQ(p.rate, c.rate) << c.cap << " " << c.gameRate;
  }
}

// A clock that moves only when the game works or the limiter sleeps.
struct FakeTime {
  double now = 100;
  std::vector<double> wakes;
  FrameLimiter limiter{[this] { return now; }, [this](double t) {
                         wakes.push_back(t);
                         if (t > now) now = t;
                       }};
};

TEST(FrameLimiter, FramesStartOnTheBeatOfTheTargetRate) {
  FakeTime t;
  std::vector<double> dts;
  for (int i = 0; i < 5; ++i) {
    t.now += 0.005;  // the frame's own work
    dts.push_back(t.limiter.endFrame(30, false));
  }
  ASSERT_EQ(t.wakes.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(t.wakes[i], 100 + (i + 1) / 30.0, 1e-9) << i;
    EXPECT_NEAR(dts[i], 1 / 30.0, 1e-9) << i;
  }
}

TEST(FrameLimiter, ALateFrameIsNotMadeUpByABurst) {
  FakeTime t;
  t.now += 0.005;
  t.limiter.endFrame(30, false);
  t.now += 0.5;  // a stall far longer than a frame
  const double long_dt = t.limiter.endFrame(30, false);
  EXPECT_DOUBLE_EQ(long_dt, FrameLimiter::kMaxFrameTime);  // the game sees a bounded step
  // The frames after it keep the full budget again, counted from the stall.
  const double after = t.now;
  t.now += 0.005;
  EXPECT_NEAR(t.limiter.endFrame(30, false), 1 / 30.0, 1e-9);
  EXPECT_NEAR(t.now, after + 1 / 30.0, 1e-9);
}

TEST(FrameLimiter, VsyncFramesAreNotHeldBack) {
  FakeTime t;
  for (int i = 0; i < 3; ++i) {
    t.now += 1 / 144.0;  // the present waited for a 144 Hz display
    EXPECT_NEAR(t.limiter.endFrame(-1, true), 1 / 144.0, 1e-9);
  }
  EXPECT_TRUE(t.wakes.empty());
}

}  // namespace
}  // namespace qp::app

namespace qp::app {
namespace {

// A frame that kept to its pace gets exactly one interval, a missed one as many as it took.
TEST(FrameLimiter, FramesAreHandedWholeIntervals) {
  struct Case {
    int rate;
    double measured, expected;
  };
  const Case cases[] = {
      {60, 1.0 / 60 + 0.0004, 1.0 / 60},  // jitter
      {60, 0.0001, 1.0 / 60},             // never less than one
      {60, 0.034, 2.0 / 60},              // one vblank missed
      {60, 3.0, 12.0 / 60},               // a long stall reaches the game as 0.2 s at most
      {144, 1.0 / 144, 1.0 / 144},
      {1, 0.5, 0.2},                      // at least 5 a second
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(FrameLimiter::wholeIntervals(c.rate, c.measured), c.expected) << c.rate << " " << c.measured;
}

}  // namespace
}  // namespace qp::app
