// The async boundary: work posted from other threads runs on the main thread at the start of a
// frame, in posting order, and never after the world is gone; completions set from anywhere;
// the waits made of conditions and of other waits; the scope guard on every way a routine ends.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Completion.h"
#include "engine/core/RoutineWaits.h"
#include "engine/core/ScopeGuard.h"
#include "engine/core/World.h"
#include "engine_test_support.h"

namespace qp::test {
namespace {

// ---------------------------------------------------------------- the main-thread queue

TEST(MainThreadQueue, ManyThreadsPostingWhileFramesRun) {
  constexpr int kThreads = 8, kPosts = 10000;
  World world;
  const std::thread::id mainThread = std::this_thread::get_id();
  // Touched only by the tasks, so only on the main thread: no lock, and a data race if a task
  // ever ran elsewhere (the suite also runs under ThreadSanitizer).
  std::vector<std::vector<int>> seen(kThreads);
  int offMain = 0, frameOfFirst = -1;
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  MainThreadQueue::Poster post = world.mainThread().poster();
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t, post] {
      for (int i = 0; i < kPosts; ++i)
        post([&, t, i] {
          if (std::this_thread::get_id() != mainThread) ++offMain;
          if (frameOfFirst < 0) frameOfFirst = int(world.time().frameCount);
          seen[t].push_back(i);
        });
      ++finished;
    });
  int frames = 0;
  while (finished < kThreads || world.mainThread().pending() > 0) {
    world.frame(0.02);
    ++frames;
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(offMain, 0);
  EXPECT_GE(frameOfFirst, 1);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), std::size_t(kPosts)) << "thread " << t;
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(seen[t][std::size_t(i)], i) << "thread " << t;
  }
  EXPECT_GT(frames, 0);
}

// Posted work runs before anything else of the frame, and what it posts waits for the next one.
TEST(MainThreadQueue, PostedWorkIsTheFramesFirstPhase) {
  World world;
  auto* r = world.createObject("R")->addComponent<Recorder>("r");
  world.frame(0.02);
  eventLog().clear();
  world.mainThread().post([&] {
    eventLog().push_back("posted");
    world.mainThread().post([] { eventLog().push_back("posted.by-posted"); });
  });
  world.frame(0.02);
  EXPECT_EQ(eventLog(), (Events{"posted", "r.step", "r.frame", "r.late"}));
  world.frame(0.02);
  EXPECT_EQ(eventLog().at(4), "posted.by-posted");
  (void)r;
}

TEST(MainThreadQueue, PostingAfterTheWorldIsGoneIsDropped) {
  MainThreadQueue::Poster post;
  auto alive = std::make_shared<int>(0);
  {
    World world;
    post = world.mainThread().poster();
    EXPECT_TRUE(post([alive] { ++*alive; }));  // queued, never run: the world ends first
  }
  EXPECT_EQ(alive.use_count(), 1) << "what was queued went with the world";
  EXPECT_FALSE(post([alive] { ++*alive; }));
  EXPECT_EQ(*alive, 0);
  EXPECT_EQ(alive.use_count(), 1);

  // A thread that keeps posting while the world ends.
  std::atomic<bool> stop{false};
  std::atomic<int> refused{0};
  std::thread poster;
  {
    World world;
    MainThreadQueue::Poster p = world.mainThread().poster();
    poster = std::thread([p, &stop, &refused] {
      while (!stop)
        if (!p([] {})) ++refused;
    });
    for (int i = 0; i < 20; ++i) world.frame(0.02);
  }
  while (refused == 0) std::this_thread::yield();
  stop = true;
  poster.join();
}

TEST(MainThreadQueue, ATaskThatThrowsLeavesTheRestForTheNextFrame) {
  World world;
  std::vector<int> ran;
  world.mainThread().post([&] { ran.push_back(1); });
  world.mainThread().post([] { throw std::runtime_error("bad news"); });
  world.mainThread().post([&] { ran.push_back(3); });
  world.mainThread().post([&] { ran.push_back(4); });
  EXPECT_THROW(world.frame(0.02), std::runtime_error);
  EXPECT_EQ(ran, (std::vector<int>{1}));
  world.mainThread().post([&] { ran.push_back(5); });
  world.frame(0.02);
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 4, 5}));
}

// ---------------------------------------------------------------- completions

Routine awaitValue(Completion<int> done, World* world, int* value, std::uint64_t* frame) {
  *value = co_await done;
  *frame = world->time().frameCount;
}

class Completions : public ::testing::Test {
 protected:
  World world;
  Recorder* owner = world.createObject("Owner")->addComponent<Recorder>("owner");
};

TEST_F(Completions, SetBeforeDuringAndAfterTheAwait) {
  world.frame(0.02);
  // Before: the await goes on at once.
  Completion<int> early(world.mainThread());
  early.set(7);
  int value = 0;
  std::uint64_t frame = 99;
  owner->startRoutine(awaitValue(early, &world, &value, &frame));
  EXPECT_EQ(value, 7);
  EXPECT_EQ(frame, 1u);

  // During, from another thread: taken in at the start of a frame, the routine goes on in it.
  Completion<int> late(world.mainThread());
  owner->startRoutine(awaitValue(late, &world, &value, &frame));
  world.frame(0.02);
  std::thread([late] {
    late.set(42);
    late.set(43);  // a second set is ignored
  }).join();
  EXPECT_FALSE(late.isSet()) << "nothing changes off the main thread";
  world.frame(0.02);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(frame, 3u);
  EXPECT_EQ(late.value(), 42);

  // After: a set with nobody waiting changes nothing else.
  late.set(44);
  world.frame(0.02);
  EXPECT_EQ(late.value(), 42);
  EXPECT_EQ(world.routineCount(), 0u);
}

Routine awaitGuarded(Completion<> done, int* guards, int* resumed) {
  ScopeGuard g([guards] { ++*guards; });
  co_await done;
  ++*resumed;
}

Routine awaitTimeoutGuarded(int* guards, int* resumed) {
  ScopeGuard g([guards] { ++*guards; });
  co_await RealSeconds(1);
  ++*resumed;
}

// The owner destroyed while its routines wait on a completion and on a timeout: both end at
// once, their clean-up runs, and a set arriving later (after the world itself, too) is harmless.
TEST(CompletionOwners, OwnerDestroyedWhileWaiting) {
  int guards = 0, resumed = 0;
  std::unique_ptr<Completion<>> done;
  {
    World world;
    auto* owner = world.createObject("Owner")->addComponent<Recorder>("owner");
    done = std::make_unique<Completion<>>(world.mainThread());
    owner->startRoutine(awaitGuarded(*done, &guards, &resumed));
    owner->startRoutine(awaitTimeoutGuarded(&guards, &resumed));
    world.frame(0.02);
    world.destroy(owner->object());
    world.frame(0.02);
    EXPECT_EQ(guards, 2);
    EXPECT_EQ(world.routineCount(), 0u);
    std::thread([&] { done->set(); }).join();
    runFrames(world, 60);  // past the timeout
    EXPECT_EQ(resumed, 0);
  }
  std::thread([&] { done->set(); }).join();
  EXPECT_EQ(resumed, 0);
  EXPECT_EQ(guards, 2);
}

// ---------------------------------------------------------------- waits made of waits

Routine rewardedAdvert(Completion<bool> rewarded, Completion<> closed, int* first, double* at, World* world) {
  // "The reward, the close, or 14 s, whichever comes first" in one line.
  *first = co_await FirstOf(rewarded, closed, RealSeconds(14));
  *at = world->time().unscaledTime;
}

struct FirstOfCase {
  const char* name;
  double rewardAt, closeAt;  // seconds of real time; < 0: never
  int first;
  double resumedBy;
};

void PrintTo(const FirstOfCase& c, std::ostream* os) { *os << c.name; }

class FirstOfWaits : public ::testing::TestWithParam<FirstOfCase> {};

TEST_P(FirstOfWaits, TheFirstToHoldWins) {
  const FirstOfCase& c = GetParam();
  World world;
  world.time().timeScale = 0.001;  // an advert screen: game time nearly stops, real time runs
  auto* owner = world.createObject("Ads")->addComponent<Recorder>("ads");
  Completion<bool> rewarded(world.mainThread());
  Completion<> closed(world.mainThread());
  int first = -1;
  double at = -1;
  owner->startRoutine(rewardedAdvert(rewarded, closed, &first, &at, &world));
  for (int i = 0; i < 200 && first < 0; ++i) {
    const double now = world.time().unscaledTime;
    // The platform answers on threads of its own.
    if (c.rewardAt >= 0 && now >= c.rewardAt && !rewarded.isSet()) std::thread([=] { rewarded.set(true); }).join();
    if (c.closeAt >= 0 && now >= c.closeAt && !closed.isSet()) std::thread([=] { closed.set(); }).join();
    world.frame(0.1);
  }
  EXPECT_EQ(first, c.first);
  EXPECT_NEAR(at, c.resumedBy, 0.15);
}

INSTANTIATE_TEST_SUITE_P(Advert, FirstOfWaits,
                         ::testing::Values(FirstOfCase{"Rewarded", 3, -1, 0, 3.1},
                                           FirstOfCase{"Closed", -1, 5, 1, 5.1},
                                           FirstOfCase{"RewardedThenClosed", 2, 2, 0, 2.1},
                                           FirstOfCase{"TimedOut", -1, -1, 2, 14.0},
                                           FirstOfCase{"AnswerAfterTheTimeout", 20, 20, 2, 14.0}),
                         [](const ::testing::TestParamInfo<FirstOfCase>& i) { return std::string(i.param.name); });

Routine countChecks(Tick tick, int* checks, int* doneAt, World* world) {
  co_await Until(
      [=] {
        ++*checks;
        return *checks >= 3;
      },
      tick);
  *doneAt = int(world->time().frameCount);
}

// Until asks its condition at the co_await, then once a frame or once a physics step.
TEST(Waits, UntilIsCheckedOncePerFrameOrPerStep) {
  World world;
  auto* owner = world.createObject("O")->addComponent<Recorder>("o");
  int frameChecks = 0, stepChecks = 0, frameDone = 0, stepDone = 0;
  owner->startRoutine(countChecks(Tick::Frame, &frameChecks, &frameDone, &world));
  owner->startRoutine(countChecks(Tick::PhysicsStep, &stepChecks, &stepDone, &world));
  EXPECT_EQ(frameChecks, 1);
  EXPECT_EQ(stepChecks, 1);
  world.frame(0.06);  // three physics steps in one frame
  EXPECT_EQ(frameChecks, 2);
  EXPECT_EQ(stepChecks, 3);
  EXPECT_EQ(stepDone, 1) << "the step wait held at the frame's second step";
  EXPECT_EQ(frameDone, 0);
  world.time().timeScale = 0;  // no more steps, frames go on
  world.frame(0.02);
  EXPECT_EQ(frameChecks, 3);
  EXPECT_EQ(frameDone, 2);
  EXPECT_EQ(stepChecks, 3);
}

Routine follow(std::vector<int>* log, World* world, int stopAfter) {
  co_await EachTick(Tick::PhysicsStep, [=] { log->push_back(int(world->time().physicsStepCount)); })
      .until([=] { return int(world->time().physicsStepCount) >= stopAfter; });
  log->push_back(-1);
}

// The action runs at the co_await and after each step on which the condition does not hold.
TEST(Waits, EachTickActsUntilItsConditionHolds) {
  World world;
  auto* owner = world.createObject("O")->addComponent<Recorder>("o");
  std::vector<int> log;
  owner->startRoutine(follow(&log, &world, 3));
  runFrames(world, 5);
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2, -1}));
}

// A condition that switches its own routine's owner off ends that routine: at the co_await it
// runs on to its next wait (as a routine that stops itself does); asked by the scheduler, it is
// not resumed, and its frame goes only once the condition has returned.
Routine stopsItsOwner(Recorder* owner, int firstCheckThatStops, int* checks, int* guards, int* resumed) {
  ScopeGuard g([guards] { ++*guards; });
  co_await Until([=] {
    if (++*checks == firstCheckThatStops) owner->setEnabled(false);
    return *checks >= firstCheckThatStops;
  });
  ++*resumed;
}

TEST(Waits, AConditionMayStopItsOwnRoutine) {
  for (int stopAt : {1, 2}) {
    World world;
    auto* owner = world.createObject("O")->addComponent<Recorder>("o");
    int checks = 0, guards = 0, resumed = 0;
    owner->startRoutine(stopsItsOwner(owner, stopAt, &checks, &guards, &resumed));
    runFrames(world, 3);
    EXPECT_EQ(checks, stopAt) << stopAt;
    EXPECT_EQ(guards, 1) << stopAt;
    EXPECT_EQ(resumed, stopAt == 1 ? 1 : 0) << stopAt;
    EXPECT_EQ(world.routineCount(), 0u) << stopAt;
  }
}

// ---------------------------------------------------------------- the scope guard

Routine guardedThenDone(int* guards, bool fail) {
  ScopeGuard g([guards] { ++*guards; });
  co_await NextFrame();
  if (fail) throw std::runtime_error("the routine failed");
}

// The ways a routine ends that its owner does not cause (those are in RoutineEnds).
TEST(ScopeGuards, RunWhenARoutineEndsNormallyThrowsOrTheWorldEnds) {
  int guards = 0;
  World world;
  auto* owner = world.createObject("O")->addComponent<Recorder>("o");
  owner->startRoutine(guardedThenDone(&guards, false));
  world.frame(0.02);
  EXPECT_EQ(guards, 1);
  owner->startRoutine(guardedThenDone(&guards, true));
  EXPECT_THROW(world.frame(0.02), std::runtime_error);
  EXPECT_EQ(guards, 2);
  {
    World other;
    auto* o = other.createObject("O")->addComponent<Recorder>("o");
    o->startRoutine(guardedThenDone(&guards, false));
  }
  EXPECT_EQ(guards, 3);
}

}  // namespace
}  // namespace qp::test
