// The lifecycle of components: which callbacks run, in what order, and what callbacks may do
// to the scene graph while the world iterates over it.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine_test_support.h"

namespace qp::test {
namespace {

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { eventLog().clear(); }
  World world;
};

// Checks the one rule about first-active: it runs once, before any per-step, per-frame or
// after-update call of that component.
void expectStartBeforeUpdates(const Events& ev, const std::string& who) {
  int start = indexOf(ev, "start");
  int firstUpdate = -1;
  for (const char* u : {"step", "frame", "late"}) {
    int i = indexOf(ev, u);
    if (i >= 0 && (firstUpdate < 0 || i < firstUpdate)) firstUpdate = i;
  }
  EXPECT_EQ(countOf(ev, "start"), 1) << who;
  ASSERT_GE(firstUpdate, 0) << who << " never got an update";
  EXPECT_LT(start, firstUpdate) << who;
}

TEST_F(Lifecycle, CallbacksOfOneComponentFromCreationToDestruction) {
  SceneObject* o = world.createObject("Cat");
  o->addComponent<Recorder>("A");
  EXPECT_EQ(eventsOf("A"), (Events{"create", "enable"}));

  eventLog().clear();
  world.frame(0.04);  // two physics steps
  EXPECT_EQ(eventsOf("A"), (Events{"start", "step", "step", "frame", "late"}));

  eventLog().clear();
  world.frame(0.02);
  EXPECT_EQ(eventsOf("A"), (Events{"step", "frame", "late"}));

  eventLog().clear();
  o->setActive(false);
  world.frame(0.02);
  o->setActive(true);
  world.frame(0.02);
  // Re-activation enables again; created and first-active stay once-only.
  EXPECT_EQ(eventsOf("A"), (Events{"disable", "enable", "step", "frame", "late"}));

  eventLog().clear();
  world.destroy(o);
  EXPECT_TRUE(eventsOf("A").empty()) << "destruction waits for the flush";
  world.flushDestroyed();
  EXPECT_EQ(eventsOf("A"), (Events{"disable", "destroy"}));
  eventLog().clear();
  runFrames(world, 3);
  EXPECT_TRUE(eventsOf("A").empty());
}

TEST_F(Lifecycle, ObjectThatStartsInactiveIsCreatedOnFirstActivation) {
  SceneObject* room = world.createObject("Room");
  room->setActive(false);
  SceneObject* vase = world.createObject("Vase", room);
  vase->addComponent<Recorder>("V");
  SceneObject* lid = world.createObject("Lid", vase);
  lid->setActive(false);  // inactive itself, under a parent that becomes active
  lid->addComponent<Recorder>("L");
  runFrames(world, 3);
  EXPECT_TRUE(eventLog().empty());

  room->setActive(true);
  EXPECT_EQ(eventsOf("V"), (Events{"create", "enable"}));
  EXPECT_TRUE(eventsOf("L").empty());
  world.frame(0.02);
  EXPECT_EQ(eventsOf("V"), (Events{"create", "enable", "start", "step", "frame", "late"}));

  eventLog().clear();
  lid->setActive(true);
  world.frame(0.02);
  EXPECT_EQ(eventsOf("L"), (Events{"create", "enable", "start", "step", "frame", "late"}));
}

// A component created with its object sees the object's whole tree already active: a room
// collects its doors when it is created.
struct SeesTree : Component {
  std::vector<bool> seen;
  std::vector<Ref<SceneObject>> watch;
  void onCreate() override {
    for (auto& o : watch) seen.push_back(o->activeInHierarchy());
  }
};

TEST_F(Lifecycle, ActivationMarksTheWholeTreeBeforeAnyCallback) {
  SceneObject* room = world.createObject("Room");
  room->setActive(false);
  SceneObject* door = world.createObject("Door", room);
  SceneObject* handle = world.createObject("Handle", door);
  SceneObject* shut = world.createObject("Shut", room);
  shut->setActive(false);
  auto* probe = room->addComponent<SeesTree>();
  probe->watch = {Ref<SceneObject>(door), Ref<SceneObject>(handle), Ref<SceneObject>(shut)};
  room->setActive(true);
  EXPECT_EQ(probe->seen, (std::vector<bool>{true, true, false}));

}

// Classes that leave a hook empty are not in that pass; the hooks they do have keep running in
// creation order, also after being switched off and on.
struct FrameOnly : Component {
  std::vector<std::string>* log = nullptr;
  std::string name;
  void onFrame() override { log->push_back(name); }
};
struct StepOnly : Component {
  int steps = 0;
  void onPhysicsStep() override { ++steps; }
};

TEST_F(Lifecycle, EmptyHooksAreSkippedWithoutChangingTheOrderOfTheOthers) {
  std::vector<std::string> log;
  SceneObject* o = world.createObject("O");
  auto* a = o->addComponent<FrameOnly>();
  a->log = &log;
  a->name = "a";
  auto* s = o->addComponent<StepOnly>();
  auto* b = world.createObject("P")->addComponent<FrameOnly>();
  b->log = &log;
  b->name = "b";
  for (int i = 0; i < 3; ++i) world.frame(0.02);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));
  EXPECT_EQ(s->steps, 3);
  a->setEnabled(false);
  s->setEnabled(false);
  world.frame(0.02);
  a->setEnabled(true);
  s->setEnabled(true);
  log.clear();
  world.frame(0.02);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(s->steps, 4);
}

// Which hooks a class has is read off the class: an override that calls the base version (a
// common habit) is called every time, a class inherits its base's hooks, and a component made
// without makeComponent (so of a class unknown to the world) is called in every pass.
struct CallsTheBase : Component {
  int frames = 0;
  void onFrame() override {
    Component::onFrame();
    ++frames;
  }
};
struct InheritsFrame : FrameOnly {};
struct StepOnlyMadeByHand : StepOnly {
  int frames = 0;
  void onFrame() override { ++frames; }
};

TEST_F(Lifecycle, HooksAreTheClassesOwnWhateverTheOverridesDo) {
  static_assert(Component::hooksOf<Component>() == 0);
  static_assert(Component::hooksOf<FrameOnly>() == Component::kHookFrame);
  static_assert(Component::hooksOf<InheritsFrame>() == Component::kHookFrame);
  static_assert(Component::hooksOf<CallsTheBase>() == Component::kHookFrame);
  static_assert(Component::hooksOf<Recorder>() ==
                (Component::kHookStep | Component::kHookFrame | Component::kHookLate));

  std::vector<std::string> log;
  SceneObject* o = world.createObject("O");
  auto* base = o->addComponent<CallsTheBase>();
  auto* inherits = o->addComponent<InheritsFrame>();
  inherits->log = &log;
  inherits->name = "inherits";
  auto* byHand = static_cast<StepOnlyMadeByHand*>(o->attachComponent(Ref<Component>(makeRef<StepOnlyMadeByHand>())));
  EXPECT_EQ(byHand->hooks(), Component::kAllHooks);
  runFrames(world, 10);
  EXPECT_EQ(base->frames, 10);
  EXPECT_EQ(log.size(), 10u);
  EXPECT_EQ(byHand->frames, 10);
  EXPECT_EQ(byHand->steps, 10);
  // No component learns anything about its class while the world runs.
  const std::uint64_t version = world.componentsVersion();
  runFrames(world, 3);
  EXPECT_EQ(world.componentsVersion(), version);
}

TEST_F(Lifecycle, ComponentNeverCreatedIsFreedWithoutCallbacks) {
  const int liveBefore = Recorder::live();
  SceneObject* shelf = world.createObject("Shelf");
  shelf->setActive(false);
  shelf->addComponent<Recorder>("S");
  EXPECT_EQ(Recorder::live(), liveBefore + 1);
  world.destroy(shelf);
  world.frame(0.02);
  EXPECT_TRUE(eventsOf("S").empty()) << "no destroyed callback for a component that was never created";
  EXPECT_EQ(Recorder::live(), liveBefore);
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButNotEnabledUntilEnabled) {
  const std::string text = R"({"format": 1, "objects": [
      {"name": "Lamp", "components": [{"type": "TestRecorder", "enabled": false, "fields": {"label": "L"}}]}]})";
  std::string error;
  ASSERT_TRUE(SceneManager::of(world).loadSceneText(text, "lamp.json", LoadMode::Additive, &error)) << error;
  EXPECT_EQ(eventsOf("L"), (Events{"create"}));
  runFrames(world, 3);
  EXPECT_EQ(eventsOf("L"), (Events{"create"}));

  auto* lamp = world.find("Lamp")->getComponent<Recorder>();
  eventLog().clear();
  lamp->setEnabled(true);
  EXPECT_EQ(eventsOf("L"), (Events{"enable"}));
  world.frame(0.02);
  EXPECT_EQ(eventsOf("L"), (Events{"enable", "start", "step", "frame", "late"}));

  eventLog().clear();
  lamp->setEnabled(false);
  world.destroy(lamp->object());
  world.frame(0.02);
  EXPECT_EQ(eventsOf("L"), (Events{"disable", "destroy"}));
}

// A component made active in the middle of a frame gets first-active before its first update,
// whichever phase activated it and wherever it sits in the creation order.
enum class Phase { Start, PhysicsStep, Frame, LateFrame, Routine, Destroyed };

struct MidFrameCase {
  const char* name;
  Phase phase;
  bool targetCreatedFirst;  // the activated component comes before the activator in the order
  bool createInsteadOfActivate;
};

void PrintTo(const MidFrameCase& c, std::ostream* os) { *os << c.name; }

class MidFrameActivation : public ::testing::TestWithParam<MidFrameCase> {
 protected:
  void SetUp() override { eventLog().clear(); }
  World world;
};

Routine activateAfterFrames(std::function<void()> act) {
  co_await NextFrame();
  co_await NextFrame();
  act();
}

TEST_P(MidFrameActivation, FirstActiveComesBeforeTheFirstUpdate) {
  const MidFrameCase& c = GetParam();
  SceneObject* target = nullptr;
  auto makeTarget = [&] {
    target = world.createObject("Target");
    target->setActive(false);
    target->addComponent<Recorder>("T");
  };
  if (c.targetCreatedFirst && !c.createInsteadOfActivate) makeTarget();
  SceneObject* activatorObj = world.createObject("Activator");
  auto* activator = activatorObj->addComponent<Recorder>("A");
  if (!c.targetCreatedFirst && !c.createInsteadOfActivate) makeTarget();

  bool done = false;
  auto act = [&] {
    if (done) return;
    done = true;
    if (c.createInsteadOfActivate) world.createObject("Made")->addComponent<Recorder>("T");
    else target->setActive(true);
  };
  auto inFrameTwo = [&](Recorder&) {
    if (world.time().frameCount == 2) act();
  };
  switch (c.phase) {
    case Phase::Start:
      // The activator itself becomes active in frame 2, so its first-active runs then.
      activatorObj->setActive(false);
      activator->whenStart = inFrameTwo;
      break;
    case Phase::PhysicsStep: activator->whenStep = inFrameTwo; break;
    case Phase::Frame: activator->whenFrame = inFrameTwo; break;
    case Phase::LateFrame: activator->whenLate = inFrameTwo; break;
    case Phase::Routine: activator->startRoutine(activateAfterFrames(act)); break;
    case Phase::Destroyed:
      activator->whenDestroy = [&](Recorder&) { act(); };
      activator->whenFrame = [&](Recorder& r) {
        if (world.time().frameCount == 2) world.destroy(r.object());
      };
      break;
  }
  world.frame(0.04);
  if (c.phase == Phase::Start) activatorObj->setActive(true);
  for (int i = 0; i < 3; ++i) world.frame(0.04);  // two physics steps a frame
  ASSERT_TRUE(done);
  Events ev = eventsOf("T");
  ASSERT_GE(ev.size(), 2u);
  EXPECT_EQ(ev[0], "create");
  EXPECT_EQ(ev[1], "enable");
  expectStartBeforeUpdates(ev, c.name);
  EXPECT_GE(countOf(ev, "frame"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, MidFrameActivation,
    ::testing::Values(MidFrameCase{"ActivatedInFirstActive", Phase::Start, true, false},
                      MidFrameCase{"ActivatedInStepBeforeInOrder", Phase::PhysicsStep, true, false},
                      MidFrameCase{"ActivatedInStepAfterInOrder", Phase::PhysicsStep, false, false},
                      MidFrameCase{"ActivatedInFrameBeforeInOrder", Phase::Frame, true, false},
                      MidFrameCase{"ActivatedInFrameAfterInOrder", Phase::Frame, false, false},
                      MidFrameCase{"ActivatedInAfterUpdate", Phase::LateFrame, true, false},
                      MidFrameCase{"ActivatedInRoutine", Phase::Routine, true, false},
                      MidFrameCase{"ActivatedInDestroyed", Phase::Destroyed, true, false},
                      MidFrameCase{"CreatedInFirstActive", Phase::Start, false, true},
                      MidFrameCase{"CreatedInStep", Phase::PhysicsStep, false, true},
                      MidFrameCase{"CreatedInFrame", Phase::Frame, false, true},
                      MidFrameCase{"CreatedInAfterUpdate", Phase::LateFrame, false, true},
                      MidFrameCase{"CreatedInRoutine", Phase::Routine, false, true},
                      MidFrameCase{"CreatedInDestroyed", Phase::Destroyed, false, true}),
    [](const ::testing::TestParamInfo<MidFrameCase>& i) { return std::string(i.param.name); });

TEST_F(Lifecycle, ActivatedInAnEarlyPhysicsStepRunsInTheLaterStepsOfTheSameFrame) {
  SceneObject* target = world.createObject("Target");
  target->setActive(false);
  auto* t = target->addComponent<Recorder>("T");
  auto* a = world.createObject("Activator")->addComponent<Recorder>("A");
  a->whenStep = [&](Recorder&) {
    if (world.time().frameCount == 2 && !target->activeSelf()) target->setActive(true);
  };
  world.frame(0.02);
  world.frame(0.06);  // three steps: activated in the first, stepped in the other two
  EXPECT_EQ(t->steps, 2);
  EXPECT_EQ(eventsOf("T"), (Events{"create", "enable", "start", "step", "step", "frame", "late"}));
}

TEST_F(Lifecycle, CallbacksMayDestroyCreateAndToggleObjectsWhileTheWorldIterates) {
  const int liveBefore = Recorder::live();
  SceneObject* killer = world.createObject("Killer");
  auto* k = killer->addComponent<Recorder>("K");
  SceneObject* victim = world.createObject("Victim");
  victim->addComponent<Recorder>("B");
  SceneObject* self = world.createObject("Self");
  auto* s = self->addComponent<Recorder>("S");
  SceneObject* sleeper = world.createObject("Sleeper");
  sleeper->setActive(false);
  sleeper->addComponent<Recorder>("D");
  SceneObject* worker = world.createObject("Worker");
  worker->addComponent<Recorder>("E");
  SceneObject* late = world.createObject("Late");
  auto* lateRec = late->addComponent<Recorder>("Z");

  Ref<SceneObject> victimRef(victim);
  Ref<SceneObject> selfRef(self);
  bool checkedDuringFrame = false;

  k->whenFrame = [&](Recorder&) {
    if (world.time().frameCount != 2) return;
    world.destroy(victim);
    world.createObject("Made")->addComponent<Recorder>("C");
    sleeper->setActive(true);
    worker->setActive(false);
    // Toggling a queued object again must not bring it back.
    victim->setActive(false);
    victim->setActive(true);
  };
  s->whenFrame = [&](Recorder& r) {
    if (world.time().frameCount == 2) world.destroy(r.object());
  };
  lateRec->whenLate = [&](Recorder&) {
    if (world.time().frameCount != 2) return;
    // Queued, not freed: still readable, marked as going.
    checkedDuringFrame = true;
    EXPECT_TRUE(victimRef.isSet());
    EXPECT_TRUE(victimRef->isDestroying());
    EXPECT_TRUE(selfRef->isDestroying());
    EXPECT_EQ(victimRef->name(), "Victim");
    EXPECT_EQ(world.find("Victim"), nullptr);
  };

  world.frame(0.02);
  eventLog().clear();
  world.frame(0.02);
  EXPECT_TRUE(checkedDuringFrame);
  EXPECT_FALSE(victimRef);
  EXPECT_FALSE(selfRef);

  Events b = eventsOf("B");
  EXPECT_EQ(countOf(b, "disable"), 1);
  EXPECT_EQ(countOf(b, "destroy"), 1);
  EXPECT_EQ(b.back(), "destroy");
  EXPECT_EQ(eventsOf("S").back(), "destroy");
  // Deactivated in the middle of the frame: disabled at once, no update after that.
  Events e = eventsOf("E");
  ASSERT_FALSE(e.empty());
  EXPECT_EQ(e.back(), "disable");

  eventLog().clear();
  runFrames(world, 3);
  EXPECT_TRUE(eventsOf("B").empty());
  EXPECT_TRUE(eventsOf("S").empty());
  EXPECT_TRUE(eventsOf("E").empty());
  EXPECT_EQ(countOf(eventsOf("C"), "frame"), 3);
  EXPECT_EQ(countOf(eventsOf("D"), "frame"), 3);

  // Only our Refs keep the destroyed objects' memory; let go and it is freed.
  victimRef.reset();
  selfRef.reset();
  // Killer, Made, Sleeper, Worker, Late remain.
  EXPECT_EQ(Recorder::live(), liveBefore + 5);
}

TEST_F(Lifecycle, DestroyedCallbacksMayDestroyAndCreateMore) {
  SceneObject* a = world.createObject("A");
  auto* ra = a->addComponent<Recorder>("A");
  SceneObject* b = world.createObject("B");
  auto* rb = b->addComponent<Recorder>("B");
  world.createObject("C")->addComponent<Recorder>("C");
  ra->whenDestroy = [&](Recorder&) { world.destroy(b); };
  rb->whenDestroy = [&](Recorder&) {
    world.destroy(world.find("C"));
    world.createObject("Phoenix")->addComponent<Recorder>("P");
  };
  world.frame(0.02);
  eventLog().clear();
  world.destroy(a);
  world.frame(0.02);
  for (const char* who : {"A", "B", "C"}) {
    EXPECT_EQ(countOf(eventsOf(who), "destroy"), 1) << who;
    EXPECT_EQ(world.find(who), nullptr) << who;
  }
  world.frame(0.02);
  EXPECT_NE(world.find("Phoenix"), nullptr);
  expectStartBeforeUpdates(eventsOf("P"), "Phoenix");
}

// Whatever a tree held when it was queued goes at the flush, even if it has been moved out
// since; what is made under a dying object goes with it. Nothing is left half-destroyed.
TEST_F(Lifecycle, TreeQueuedForDestructionTakesEverythingItHeldOrGains) {
  const int liveBefore = Recorder::live();
  SceneObject* resident = world.createObject("Resident");
  auto* r = resident->addComponent<Recorder>("resident");
  SceneObject* key = world.createObject("Key", resident);
  key->addComponent<Recorder>("key");
  SceneObject* hat = world.createObject("Hat", resident);
  hat->addComponent<Recorder>("hat");
  SceneObject* kept = world.createObject("Kept");
  r->whenDestroy = [&](Recorder& self) {
    world.createObject("Crumb", self.object())->addComponent<Recorder>("crumb");
  };
  world.frame(0.02);
  Ref<SceneObject> keyRef(key), hatRef(hat);

  world.destroy(resident);
  key->setParent(nullptr);  // dropped by the resident in the same frame
  hat->setParent(kept);
  world.createObject("Note", resident)->addComponent<Recorder>("note");
  world.frame(0.02);

  // Made under an object that had already left the world: never active, so no callbacks; it
  // is freed all the same (the live count below).
  EXPECT_TRUE(eventsOf("crumb").empty());
  for (const char* who : {"resident", "key", "hat", "note"}) {
    Events ev = eventsOf(who);
    EXPECT_EQ(countOf(ev, "destroy"), 1) << who;
    EXPECT_EQ(countOf(ev, "disable"), 1) << who;
    ASSERT_FALSE(ev.empty()) << who;
    EXPECT_EQ(ev.back(), "destroy") << who;
  }
  EXPECT_FALSE(keyRef);
  EXPECT_FALSE(hatRef);
  EXPECT_EQ(kept->childCount(), 0u);
  eventLog().clear();
  runFrames(world, 2);
  EXPECT_TRUE(eventLog().empty());
  keyRef.reset();
  hatRef.reset();
  EXPECT_EQ(Recorder::live(), liveBefore);
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesTheOthersOfItsObject) {
  SceneObject* o = world.createObject("Cupboard");
  auto* first = o->addComponent<Recorder>("First");
  o->addComponent<Recorder>("Second");
  world.frame(0.02);
  eventLog().clear();
  Ref<Recorder> firstRef(first);
  world.destroy(first);
  world.flushDestroyed();
  EXPECT_EQ(eventsOf("First"), (Events{"disable", "destroy"}));
  EXPECT_TRUE(eventsOf("Second").empty());
  EXPECT_FALSE(firstRef);
  ASSERT_EQ(o->components().size(), 1u);
  EXPECT_EQ(o->getComponent<Recorder>()->label, "Second");
  eventLog().clear();
  world.frame(0.02);
  EXPECT_EQ(eventsOf("Second"), (Events{"step", "frame", "late"}));
  EXPECT_TRUE(eventsOf("First").empty());
}

// Callbacks of one phase run in creation order, whatever the hierarchy, and a component
// enabled again later takes back its place.
TEST_F(Lifecycle, OrderWithinAPhaseIsCreationOrder) {
  SceneObject* house = world.createObject("House");
  auto* a = house->addComponent<Recorder>("A");
  SceneObject* room = world.createObject("Room", house);
  room->addComponent<Recorder>("B");
  SceneObject* other = world.createObject("Other");
  auto* c = other->addComponent<Recorder>("C");
  house->addComponent<Recorder>("D");  // created last, on the first object

  auto framesInOrder = [&] {
    eventLog().clear();
    world.frame(0.02);
    Events order;
    for (const auto& e : eventLog())
      if (e.size() > 6 && e.compare(e.size() - 6, 6, ".frame") == 0) order.push_back(e.substr(0, e.size() - 6));
    return order;
  };
  EXPECT_EQ(framesInOrder(), (Events{"A", "B", "C", "D"}));
  a->setEnabled(false);
  EXPECT_EQ(framesInOrder(), (Events{"B", "C", "D"}));
  a->setEnabled(true);
  EXPECT_EQ(framesInOrder(), (Events{"A", "B", "C", "D"}));
  // Off and on between two frames, several times over.
  for (int i = 0; i < 3; ++i) {
    c->setEnabled(false);
    c->setEnabled(true);
    house->setActive(false);
    house->setActive(true);
  }
  EXPECT_EQ(framesInOrder(), (Events{"A", "B", "C", "D"}));
  for (int run = 0; run < 3; ++run) EXPECT_EQ(framesInOrder(), (Events{"A", "B", "C", "D"}));
}

// The last-created component switched off, on, off and on again before the world looks at its
// list: it must run once a frame, and once it is destroyed the world must forget it entirely.
TEST_F(Lifecycle, ToggledComponentIsListedOnceAndForgottenWhenDestroyed) {
  world.createObject("First")->addComponent<Recorder>("A");
  SceneObject* lastObj = world.createObject("Last");
  auto* last = lastObj->addComponent<Recorder>("L");
  world.frame(0.02);
  for (int i = 0; i < 2; ++i) {
    last->setEnabled(false);
    last->setEnabled(true);
  }
  EXPECT_EQ(world.activeComponentCount(), 2u);
  eventLog().clear();
  world.frame(0.02);
  EXPECT_EQ(eventsOf("L"), (Events{"step", "frame", "late"}));

  last->setEnabled(false);
  last->setEnabled(true);
  last->setEnabled(false);
  EXPECT_EQ(world.activeComponentCount(), 1u);
  world.destroy(lastObj);
  world.frame(0.02);  // freed here: nothing may still point at it
  eventLog().clear();
  runFrames(world, 2);
  EXPECT_EQ(eventsOf("A"), (Events{"step", "frame", "late", "step", "frame", "late"}));
  EXPECT_TRUE(eventsOf("L").empty());
}

TEST_F(Lifecycle, DestroyingTheWorldRunsDisabledAndDestroyedOfEverything) {
  const int liveBefore = Recorder::live();
  {
    World w;
    w.createObject("One")->addComponent<Recorder>("One");
    SceneObject* two = w.createObject("Two");
    w.createObject("Child", two)->addComponent<Recorder>("Child");
    w.keepAlive(w.createObject("Kept"));
    w.find("Kept")->addComponent<Recorder>("Kept");
    runFrames(w, 2);
    eventLog().clear();
  }
  for (const char* who : {"One", "Child", "Kept"}) EXPECT_EQ(eventsOf(who), (Events{"disable", "destroy"})) << who;
  EXPECT_EQ(Recorder::live(), liveBefore);
}

}  // namespace
}  // namespace qp::test
