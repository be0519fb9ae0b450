// Routines: what each awaitable waits for under every time scale, nesting, stopping, and the
// rule that a routine never outlives the component that owns it.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/core/ScopeGuard.h"
#include "engine/core/World.h"
#include "engine_test_support.h"

namespace qp::test {
namespace {

// Lets a table row choose an awaitable as plain data. The awaitables are separate expressions, so
// waitForever turns the value into the matching co_await.
enum class WaitKind { Frame, PhysicsStep, Seconds, RealSeconds };

// Waits of one kind over and over, counting resumptions.
Routine waitForever(WaitKind kind, double seconds, int* resumed) {
  // The loop has no exit, so a routine made from it goes on until its world or its owner lets it
  // go. What resumed points to must outlive the last resumption.
  for (;;) {
    switch (kind) {
      case WaitKind::Frame: co_await NextFrame(); break;
      case WaitKind::PhysicsStep: co_await NextPhysicsStep(); break;
      case WaitKind::Seconds: co_await Seconds(seconds); break;
      case WaitKind::RealSeconds: co_await RealSeconds(seconds); break;
    }
    // Counted after the wait and not before it. The first stretch, which startRoutine runs at
    // once, therefore adds nothing, and 1000 frames give 1000 rather than 1001.
    ++*resumed;
  }
}

// Shows from outside when a routine's frame is destroyed. The loop never returns, so a guard count
// of 1 can only come from the frame being destroyed while it is suspended. Both counters are
// written through pointers and must still exist at that moment.
Routine guardedFrames(int* guards, int* resumed) {
  ScopeGuard g([guards] { ++*guards; });
  for (;;) {
    co_await NextFrame();
    ++*resumed;
  }
}

class Routines : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is shared by the whole process, so it is emptied before the Recorder exists.
    // Otherwise events of an earlier test would show up in the comparisons.
    eventLog().clear();
    owner = world.createObject("Owner")->addComponent<Recorder>("owner");
  }
  World world;
  // A plain pointer, usable only while its object lives. Tests that destroy the owner hold a Ref
  // of their own.
  Recorder* owner = nullptr;
};

// One row of the awaitable table. Frame and PhysicsStep waits ignore seconds, so their rows give
// 0.
struct AwaitCase {
  const char* name;
  WaitKind kind;
  double seconds;
  double timeScale;
  int expected;  // resumptions over 1000 frames of 0.1 s (100 s of real time)
};

// GoogleTest finds this by argument lookup and prints the row's name in a failure instead of its
// raw bytes.
void PrintTo(const AwaitCase& c, std::ostream* os) { *os << c.name; }

class Awaitables : public ::testing::TestWithParam<AwaitCase> {};

// Checks each awaitable against the clock it follows: frames, physics steps, scaled game time or
// real time. The same 1000 frames are run for each row, and only the kind, the wait and the time
// scale differ.
TEST_P(Awaitables, ResumptionsUnderTimeScale) {
  const AwaitCase& c = GetParam();
  World world;
  // Set before the routine starts, so the whole of the first wait is measured at this scale too.
  world.time().timeScale = c.timeScale;
  auto* owner = world.createObject("Owner")->addComponent<Recorder>("owner");
  int resumed = 0;
  // Some rows expect 0 resumptions, and a routine that was refused would give the same 0. The
  // assertion makes sure it really started.
  ASSERT_TRUE(owner->startRoutine(waitForever(c.kind, c.seconds, &resumed)));
  runFrames(world, 1000, 0.1);
  EXPECT_EQ(resumed, c.expected);
}

// At scale 1 the run holds 100 s of game time, and 5000 physics steps in it means five steps of
// 0.02 s a frame. At 0.001 only 0.1 s of game time passes: 5 steps, ten waits of 0.01 s, and no
// wait of 1 s. Waits of 0.01 s at scale 1 are shorter than a frame and still resume once in each,
// hence 1000. Names ending in Paused use 0.001 and those ending in Stopped use 0.
INSTANTIATE_TEST_SUITE_P(
    Waits, Awaitables,
    ::testing::Values(
        AwaitCase{"NextFrame", WaitKind::Frame, 0, 1, 1000},
        AwaitCase{"NextFramePaused", WaitKind::Frame, 0, 0.001, 1000},
        AwaitCase{"NextFrameStopped", WaitKind::Frame, 0, 0, 1000},
        AwaitCase{"NextPhysicsStep", WaitKind::PhysicsStep, 0, 1, 5000},
        AwaitCase{"NextPhysicsStepPaused", WaitKind::PhysicsStep, 0, 0.001, 5},
        AwaitCase{"NextPhysicsStepStopped", WaitKind::PhysicsStep, 0, 0, 0},
        AwaitCase{"Seconds", WaitKind::Seconds, 1, 1, 100},
        AwaitCase{"ShortSecondsAtMostOnceAFrame", WaitKind::Seconds, 0.01, 1, 1000},
        AwaitCase{"SecondsPaused", WaitKind::Seconds, 0.01, 0.001, 10},
        AwaitCase{"LongSecondsPaused", WaitKind::Seconds, 1, 0.001, 0},
        AwaitCase{"SecondsStopped", WaitKind::Seconds, 0.01, 0, 0},
        AwaitCase{"RealSeconds", WaitKind::RealSeconds, 1, 1, 100},
        AwaitCase{"RealSecondsPaused", WaitKind::RealSeconds, 1, 0.001, 100},
        AwaitCase{"RealSecondsStopped", WaitKind::RealSeconds, 1, 0, 100},
        AwaitCase{"ShortRealSecondsStopped", WaitKind::RealSeconds, 0.01, 0, 1000}),
    [](const ::testing::TestParamInfo<AwaitCase>& i) { return std::string(i.param.name); });

// Stores the frame number at the moment of resumption, so a test can tell exactly which frame
// ended the wait. The result stays untouched while the routine is suspended.
Routine noteFrameAfter(World* world, double seconds, bool real, std::uint64_t* frame) {
  if (real) co_await RealSeconds(seconds);
  else co_await Seconds(seconds);
  *frame = world->time().frameCount;
}

// The scale changes after the first two waits have begun, yet they follow the new one: 1.0 s at
// 0.05 s a frame ends on frame 20 and 0.25 s on frame 5. The real wait ignores the scale, so 0.5 s
// at 0.1 s a frame ends on frame 5.
TEST_F(Routines, SecondsResumeOnTheFrameTheirTimeIsReached) {
  std::uint64_t one = 0, quarter = 0, real = 0;
  owner->startRoutine(noteFrameAfter(&world, 1.0, false, &one));
  owner->startRoutine(noteFrameAfter(&world, 0.25, false, &quarter));
  world.time().timeScale = 0.5;  // game time runs at 0.05 s a frame from now on
  owner->startRoutine(noteFrameAfter(&world, 0.5, true, &real));
  // More than the 20 frames the longest wait needs, so all three routines have finished and both
  // counts below must be back at zero.
  runFrames(world, 30, 0.1);
  EXPECT_EQ(one, 20u);
  EXPECT_EQ(quarter, 5u);
  EXPECT_EQ(real, 5u);
  EXPECT_EQ(owner->runningRoutines(), 0);
  EXPECT_EQ(world.routineCount(), 0u);
}

// The name is taken by value because a coroutine copies such parameters into its frame. A
// reference to the caller's temporary string would dangle after the first wait.
Routine logSteps(std::string name, World* world) {
  eventLog().push_back(name + ".began");
  co_await NextPhysicsStep();
  // Reads the flag at the moment of resumption, which tells whether the world resumed the routine
  // inside a physics step or after it.
  eventLog().push_back(name + (world->time().inPhysicsStep ? ".in-step" : ".outside-step"));
  co_await NextFrame();
  eventLog().push_back(name + ".frame-wait-done");
}

// Per-step routines resume inside the step after its callbacks; frame routines after every
// per-frame callback and before the after-update ones.
TEST_F(Routines, ResumeAtTheirPlaceInTheFrame) {
  // Gets the owner's start event out of the way, so the lists below hold only the start of the
  // object added later.
  world.frame(0.02);
  eventLog().clear();
  owner->startRoutine(logSteps("r", &world));
  EXPECT_EQ(eventLog(), (Events{"r.began"})) << "a routine runs at once up to its first wait";
  // Added after the routine has begun, yet its callbacks still come before the resumption. The
  // order is by phase of the frame, not by who came first.
  world.createObject("Later")->addComponent<Recorder>("later");
  eventLog().clear();
  world.frame(0.02);
  // The frame wait begins inside this frame's physics step but does not end in this frame's own
  // frame phase. Its line is absent here and appears in the next list.
  EXPECT_EQ(eventLog(), (Events{"later.start", "owner.step", "later.step", "r.in-step", "owner.frame", "later.frame",
                                "owner.late", "later.late"}));
  eventLog().clear();
  world.frame(0.02);
  EXPECT_EQ(eventLog(), (Events{"owner.step", "later.step", "owner.frame", "later.frame", "r.frame-wait-done",
                                "owner.late", "later.late"}));
}

// The operation is passed by value, so the routine's frame keeps its own reference through the
// wait. A failure is not thrown at the co_await: the routine goes on and reads the error from the
// operation.
Routine awaitOperation(AsyncOp op, World* world, std::uint64_t* resumedAt, std::string* error) {
  co_await op;
  *resumedAt = world->time().frameCount;
  *error = op->error();
}

TEST_F(Routines, AwaitAnAsyncOperation) {
  AsyncOp pending = makeRef<AsyncOperation>();
  AsyncOp failing = makeRef<AsyncOperation>();
  AsyncOp done = makeRef<AsyncOperation>();
  // Finished before anyone waits on it, which is the case that must not suspend.
  done->complete();
  // The starting values are ones the routine would not leave behind. 99 turning into 0, and "-"
  // turning into an empty error, prove that the routine wrote them.
  std::uint64_t pendingAt = 0, failingAt = 0, doneAt = 99;
  std::string pendingErr = "-", failingErr, doneErr = "-";
  owner->startRoutine(awaitOperation(pending, &world, &pendingAt, &pendingErr));
  owner->startRoutine(awaitOperation(failing, &world, &failingAt, &failingErr));
  owner->startRoutine(awaitOperation(done, &world, &doneAt, &doneErr));
  EXPECT_EQ(doneAt, 0u) << "a finished operation does not suspend";
  EXPECT_EQ(doneErr, "");

  // Frames alone must not end the wait. Both results still hold their starting 0 after three of
  // them.
  runFrames(world, 3);
  EXPECT_EQ(pendingAt, 0u);
  EXPECT_EQ(failingAt, 0u);
  pending->complete();
  failing->fail("the file was not there");
  // The operations ended between frames, but the waiting routines resume only within the next
  // frame. Resuming inside complete() or fail() would have recorded frame 3 instead of 4.
  world.frame(0.02);
  EXPECT_EQ(pendingAt, 4u);
  EXPECT_EQ(pendingErr, "");
  EXPECT_EQ(failingAt, 4u);
  EXPECT_EQ(failingErr, "the file was not there");
  EXPECT_EQ(world.routineCount(), 0u);
}

// Logs its first and last moment with the frame number, and counts its destruction through the
// guard.
Routine child(World* world, std::string name, int frames, int* guards) {
  ScopeGuard g([guards] { ++*guards; });
  eventLog().push_back(name + ".begins@" + std::to_string(world->time().frameCount));
  // With frames at 0 the loop is never entered, so the child finishes without suspending at all.
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  eventLog().push_back(name + ".ends@" + std::to_string(world->time().frameCount));
}

// Covers a child that waits, one that does not and another that waits, to show that the parent
// goes on correctly after either kind.
Routine parentOfTwo(World* world, int* guards) {
  ScopeGuard g([guards] { ++*guards; });
  eventLog().push_back("parent.begins");
  co_await child(world, "first", 2, guards);
  eventLog().push_back("parent.between@" + std::to_string(world->time().frameCount));
  co_await child(world, "second", 0, guards);  // finishes without waiting
  co_await child(world, "third", 1, guards);
  eventLog().push_back("parent.ends@" + std::to_string(world->time().frameCount));
}

// No frame is lost between parent and child. The first child begins at frame 0 and ends at 2, the
// parent goes on in that same frame, the second child begins and ends there, and the third begins
// at 2 and ends at 3 together with the parent.
TEST_F(Routines, NestedRoutinesRunAsStepsOfTheirParent) {
  int guards = 0;
  eventLog().clear();
  owner->startRoutine(parentOfTwo(&world, &guards));
  runFrames(world, 5);
  Events mine;
  // The owner is a Recorder and logs its own callbacks into the same list. Entries that start with
  // "owner." are dropped so that only the routines' lines are compared.
  for (const auto& e : eventLog())
    if (e.rfind("owner.", 0) != 0) mine.push_back(e);
  EXPECT_EQ(mine, (Events{"parent.begins", "first.begins@0", "first.ends@2", "parent.between@2", "second.begins@2",
                          "second.ends@2", "third.begins@2", "third.ends@3", "parent.ends@3"}));
  // One guard for the parent and one for each of its three children.
  EXPECT_EQ(guards, 4);
  EXPECT_EQ(world.routineCount(), 0u);
}

Routine deepChild(int* guards, int* resumed) {
  ScopeGuard g([guards] { ++*guards; });
  for (;;) {
    co_await NextFrame();
    ++*resumed;
  }
}

// The child it waits on never finishes, so parentContinued could only become true if the parent
// were resumed without its child having ended.
Routine deepParent(int* guards, int* resumed, bool* parentContinued) {
  ScopeGuard g([guards] { ++*guards; });
  co_await deepChild(guards, resumed);
  *parentContinued = true;
}

TEST_F(Routines, StoppingAParentEndsTheChildItWaitsOn) {
  int guards = 0, resumed = 0;
  bool continued = false;
  RoutineHandle h = owner->startRoutine(deepParent(&guards, &resumed, &continued));
  runFrames(world, 2);
  EXPECT_EQ(resumed, 2);
  // The handle belongs to the parent, while the child is the one suspended in a frame wait.
  // Stopping has to reach down the chain.
  owner->stopRoutine(h);
  EXPECT_EQ(guards, 2) << "both frames are destroyed at once";
  // Further frames show that nothing is left waiting: the child's count stays at 2 and the parent
  // does not go past its co_await.
  runFrames(world, 3);
  EXPECT_EQ(resumed, 2);
  EXPECT_FALSE(continued);
}

// Waits before throwing, so the exception arises while the world resumes the routine in a frame
// and not inside startRoutine.
Routine throwingChild() {
  co_await NextFrame();
  throw std::runtime_error("the vase broke");
}

Routine catchingParent(std::string* caught) {
  try {
    co_await throwingChild();
  } catch (const std::runtime_error& e) {
    *caught = e.what();
  }
}

// The exception travels from the child to the parent's co_await within one frame and does not
// leave world.frame. Having caught it, the parent runs to its end, so no routine is left.
TEST_F(Routines, ExceptionOfANestedRoutineReachesItsParent) {
  std::string caught;
  owner->startRoutine(catchingParent(&caught));
  world.frame(0.02);
  EXPECT_EQ(caught, "the vase broke");
  EXPECT_EQ(world.routineCount(), 0u);
}

// After the first frame all three counts are 1. With the first routine stopped, the second frame
// brings the others to 2; after stopAllRoutines on the owner, the third frame moves only c, to 3.
TEST_F(Routines, StopOneOrAllOfAComponentsRoutines) {
  int guardsA = 0, guardsB = 0, guardsC = 0, a = 0, b = 0, c = 0;
  RoutineHandle ha = owner->startRoutine(guardedFrames(&guardsA, &a));
  owner->startRoutine(guardedFrames(&guardsB, &b));
  auto* other = world.createObject("Other")->addComponent<Recorder>("other");
  other->startRoutine(guardedFrames(&guardsC, &c));
  // A handle to a routine that started has a non-zero id.
  EXPECT_NE(ha.id, 0u);
  EXPECT_EQ(owner->runningRoutines(), 2);
  world.frame(0.02);

  owner->stopRoutine(ha);
  EXPECT_EQ(guardsA, 1);
  EXPECT_EQ(owner->runningRoutines(), 1);
  owner->stopRoutine(ha);  // stopping it again is harmless
  world.frame(0.02);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);

  owner->stopAllRoutines();
  EXPECT_EQ(guardsB, 1);
  EXPECT_EQ(owner->runningRoutines(), 0);
  world.frame(0.02);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3) << "another component's routine runs on";
  EXPECT_EQ(guardsC, 0);
  EXPECT_EQ(world.routineCount(), 1u);
  other->stopAllRoutines();  // before the counters it writes to go out of scope
  EXPECT_EQ(guardsC, 1);
}

// A routine that stops itself (or its owner's routines) keeps running to its next wait; it is
// never resumed after that, and its locals are destroyed.
struct SelfStopper : Recorder {
  // Assigned only after startRoutine has returned. byHandle may use it because its first wait lies
  // before the use; a body that stopped itself at once would still see an empty handle.
  RoutineHandle mine;
  // afterStop must stay 0 in every variant, beforeStop shows that the body got as far as the stop,
  // and guards counts destroyed frames.
  int guards = 0, afterStop = 0, beforeStop = 0;
  Routine byHandle() {
    ScopeGuard g([this] { ++guards; });
    co_await NextFrame();
    ++beforeStop;
    stopRoutine(mine);
    ++beforeStop;  // still runs: the routine goes at its next wait
    // The routine is already stopped when it suspends here, so this wait is where its frame is let
    // go and the line after it is not reached.
    co_await NextFrame();
    ++afterStop;
  }
  Routine byStopAll() {
    ScopeGuard g([this] { ++guards; });
    co_await NextFrame();
    ++beforeStop;
    // Includes the routine that is making the call, which still has to reach its next wait intact.
    stopAllRoutines();
    co_await NextFrame();
    ++afterStop;
  }
  Routine byDisablingItsOwner() {
    ScopeGuard g([this] { ++guards; });
    co_await NextFrame();
    ++beforeStop;
    // Switching the component off ends its routines, here while one of them is on the call stack.
    setEnabled(false);
    co_await NextFrame();
    ++afterStop;
  }
  Routine byDestroyingItsObject() {
    ScopeGuard g([this] { ++guards; });
    co_await NextFrame();
    ++beforeStop;
    world()->destroy(object());
    // Loops so that each resumption after destroy() would be counted, however many frames the
    // object took to go.
    for (;;) {
      co_await NextFrame();
      ++afterStop;
    }
  }
  // The parent is suspended on the child when the child stops everything. Both frames have to go,
  // which is why this variant expects two guards.
  Routine byFinishingInsideANestedRoutine() {
    ScopeGuard g([this] { ++guards; });
    co_await stopAllFromChild();
    ++afterStop;
  }
  Routine stopAllFromChild() {
    ScopeGuard g([this] { ++guards; });
    co_await NextFrame();
    ++beforeStop;
    stopAllRoutines();
    co_await NextFrame();
    ++afterStop;
  }
};

// Runs each way of stopping from within in a world of its own, so that the counts at the end
// belong to that variant alone.
TEST_F(Routines, RoutineThatStopsItself) {
  using Make = Routine (SelfStopper::*)();
  struct Case {
    const char* name;
    Make make;
    int guards;
  };
  for (const Case& c : {Case{"by handle", &SelfStopper::byHandle, 1}, Case{"stop all", &SelfStopper::byStopAll, 1},
                        Case{"disabling its owner", &SelfStopper::byDisablingItsOwner, 1},
                        Case{"destroying its object", &SelfStopper::byDestroyingItsObject, 1},
                        Case{"from a nested routine", &SelfStopper::byFinishingInsideANestedRoutine, 2}}) {
    SCOPED_TRACE(c.name);
    World w;
    // The Ref keeps the component readable after its object is destroyed, which one of the
    // variants does before the counters are checked.
    Ref<SelfStopper> s(w.createObject("Stopper")->addComponent<SelfStopper>());
    s->mine = s->startRoutine((s.get()->*c.make)());
    runFrames(w, 5);
    // At least 1 and not exactly 1, because byHandle counts once more after its stop and reaches
    // 2.
    EXPECT_GE(s->beforeStop, 1);
    EXPECT_EQ(s->afterStop, 0);
    EXPECT_EQ(s->guards, c.guards);
    EXPECT_EQ(s->runningRoutines(), 0);
    EXPECT_EQ(w.routineCount(), 0u);
  }
}

struct SiblingStopper : Recorder {
  int guards = 0, siblingResumed = 0, stopperEnded = 0;
  Routine sibling() {
    ScopeGuard g([this] { ++guards; });
    for (;;) {
      co_await NextFrame();
      ++siblingResumed;
    }
  }
  // Takes a pointer because the stopper must be started before the victim exists. The handle is
  // filled in by the time the second wait is over.
  Routine stopper(RoutineHandle* victim) {
    co_await NextFrame();
    co_await NextFrame();
    stopRoutine(*victim);
    // An EXPECT and not an ASSERT, since a failing ASSERT uses a plain return, which a coroutine
    // may not contain.
    EXPECT_EQ(guards, 1) << "the sibling's clean-up ran inside stopRoutine";
    co_await NextFrame();
    ++stopperEnded;
  }
};

// In frame 1 the stopper passes its first wait and the sibling resumes once. In frame 2 the
// stopper runs first and stops the sibling before its turn, so siblingResumed stays at 1. In frame
// 3 the stopper ends normally.
TEST_F(Routines, RoutineStopsAnotherRoutineOfItsOwner) {
  Ref<SiblingStopper> s(world.createObject("S")->addComponent<SiblingStopper>());
  RoutineHandle victim;
  s->startRoutine(s->stopper(&victim));  // started first, so it runs first in each frame
  victim = s->startRoutine(s->sibling());
  runFrames(world, 6);
  EXPECT_EQ(s->guards, 1);
  EXPECT_EQ(s->siblingResumed, 1);
  EXPECT_EQ(s->stopperEnded, 1);
  EXPECT_EQ(world.routineCount(), 0u);
}

// What ends a routine from outside; after it, the routine never resumes, even if the owner
// comes back, and its locals have been destroyed.
struct EndCase {
  const char* name;
  std::function<void(World&, Recorder&)> end;
  std::function<void(World&, Recorder&)> bringBack;  // may be empty
};

// Shows the case's name in a failure message, since the functions it holds have no readable form.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class RoutineEnds : public ::testing::TestWithParam<EndCase> {};

// The order matters: end the routine, let one frame pass, note the count, bring the owner back,
// then run more frames and expect no change.
TEST_P(RoutineEnds, NeverResumesAfterItsOwnerGoes) {
  const EndCase& c = GetParam();
  World world;
  SceneObject* room = world.createObject("Room");
  // The owner sits one level down, so that cases can act on its parent and show that the effect
  // reaches the routine.
  SceneObject* cat = world.createObject("Cat", room);
  auto* owner = cat->addComponent<Recorder>("owner");
  // Several cases destroy the component, and runningRoutines is still asked of it afterwards.
  Ref<Recorder> keep(owner);
  int guards = 0, resumed = 0;
  ASSERT_TRUE(owner->startRoutine(guardedFrames(&guards, &resumed)));
  runFrames(world, 2);
  ASSERT_EQ(resumed, 2);

  c.end(world, *owner);
  world.frame(0.02);  // a destruction takes effect at the end of this frame
  // Taken after the frame instead of expecting a fixed 2, since an owner that goes only at the end
  // of the frame may let the routine resume once more within it.
  const int atEnd = resumed;
  EXPECT_EQ(guards, 1);
  EXPECT_EQ(owner->runningRoutines(), 0);
  if (c.bringBack) c.bringBack(world, *owner);
  runFrames(world, 4);
  EXPECT_EQ(resumed, atEnd);
  EXPECT_EQ(guards, 1);
  EXPECT_EQ(world.routineCount(), 0u);
}

// The first three cases can be undone and give a bringBack, which must not revive the routine. The
// other five pass nullptr, which makes an empty function that the test skips.
INSTANTIATE_TEST_SUITE_P(
    Owners, RoutineEnds,
    ::testing::Values(
        EndCase{"ComponentDisabled", [](World&, Recorder& r) { r.setEnabled(false); },
                [](World&, Recorder& r) { r.setEnabled(true); }},
        EndCase{"ObjectDeactivated", [](World&, Recorder& r) { r.object()->setActive(false); },
                [](World&, Recorder& r) { r.object()->setActive(true); }},
        EndCase{"ParentDeactivated", [](World&, Recorder& r) { r.object()->parent()->setActive(false); },
                [](World&, Recorder& r) { r.object()->parent()->setActive(true); }},
        EndCase{"ObjectDestroyed", [](World& w, Recorder& r) { w.destroy(r.object()); }, nullptr},
        EndCase{"ParentDestroyed", [](World& w, Recorder& r) { w.destroy(r.object()->parent()); }, nullptr},
        EndCase{"ComponentDestroyed", [](World& w, Recorder& r) { w.destroy(&r); }, nullptr},
        EndCase{"SceneUnloaded", [](World& w, Recorder& r) { w.removeScene(r.object()->scene()); }, nullptr},
        EndCase{"StopAll", [](World&, Recorder& r) { r.stopAllRoutines(); }, nullptr}),
    [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

// Holds its argument by value in the coroutine frame, so the shared pointer's use count tells
// whether that frame still exists.
Routine countedBody(std::shared_ptr<int> argument, int* ran) {
  ++*ran;
  co_await NextFrame();
  ++*ran;
  (void)argument;
}

// A component that is not active and enabled cannot start a routine: its body never runs and
// its frame (with the arguments it holds) is let go at once.
TEST_F(Routines, NotStartedOnAComponentThatIsNotActiveAndEnabled) {
  SceneObject* shelf = world.createObject("Shelf");
  auto* disabled = shelf->addComponent<Recorder>("disabled");
  disabled->setEnabled(false);
  SceneObject* hidden = world.createObject("Hidden");
  hidden->setActive(false);
  auto* inactive = hidden->addComponent<Recorder>("inactive");
  auto* doomed = world.createObject("Doomed")->addComponent<Recorder>("doomed");
  // No frame runs between this and the start attempt, so the component still exists but is already
  // marked to go, and that alone must refuse the routine.
  world.destroy(doomed->object());
  Recorder loose("loose");  // on no object at all
  loose.retainRef();        // held like a Ref would hold it, so it is never deleted by one

  // Four reasons for a refusal: switched off, on an inactive object, about to be destroyed, and on
  // no object.
  for (Component* c : std::initializer_list<Component*>{disabled, inactive, doomed, &loose}) {
    auto arg = std::make_shared<int>(1);
    int ran = 0;
    RoutineHandle h = c->startRoutine(countedBody(arg, &ran));
    EXPECT_FALSE(h);
    // The coroutine was created before startRoutine could refuse it. A count of 0 shows that
    // creating it does not run the body.
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(arg.use_count(), 1) << "the routine's frame was destroyed";
  }
  EXPECT_EQ(world.routineCount(), 0u);
  runFrames(world, 2);
  // Enabling later does not start it either.
  disabled->setEnabled(true);
  hidden->setActive(true);
  world.frame(0.02);
  EXPECT_EQ(world.routineCount(), 0u);
}

}  // namespace
}  // namespace qp::test
