// References never dangle: destroyed targets test as missing while their plain data stays
// readable, singletons go missing with their scene, and objects that point at each other are
// still freed. Run under AddressSanitizer and LeakSanitizer, a dangling read or a leak fails.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine_test_support.h"

namespace qp::test {
namespace {

struct Item : Component {
  std::string title = "fish";
  int weight = 3;
};

// A door knows its brother door (the other side of the same passage).
struct RefTestDoor : Component {
  RefTestDoor() { ++live(); }
  ~RefTestDoor() override { --live(); }
  static int& live() {
    static int n = 0;
    return n;
  }
  int number = 0;
  Ref<RefTestDoor> brother;
  Ref<SceneObject> exitPoint;
};

// A manager with the usual single instance, set when it is created.
struct RefTestManager : Component {
  static Ref<RefTestManager> instance;
  int score = 0;
  Ref<RefTestDoor> favouriteDoor;

 protected:
  void onCreate() override { instance = Ref<RefTestManager>(this); }
};
Ref<RefTestManager> RefTestManager::instance;

const bool kRegistered = [] {
  Registry::global()
      .component<RefTestDoor>("RefTestDoor")
      .field("number", &RefTestDoor::number)
      .field("brother", &RefTestDoor::brother)
      .field("exitPoint", &RefTestDoor::exitPoint);
  Registry::global()
      .component<RefTestManager>("RefTestManager")
      .field("score", &RefTestManager::score)
      .field("favouriteDoor", &RefTestManager::favouriteDoor);
  return true;
}();

TEST(Refs, DestroyedTargetTestsFalseButItsDataStaysReadable) {
  Ref<Item> item;
  Ref<SceneObject> object;
  {
    World world;
    SceneObject* o = world.createObject("Sardine");
    item = Ref<Item>(o->addComponent<Item>());
    object = Ref<SceneObject>(o);
    EXPECT_TRUE(item);
    EXPECT_EQ(item.live(), item.get());

    world.destroy(o);
    EXPECT_TRUE(item) << "queued, not yet destroyed";
    EXPECT_TRUE(item->isDestroying());
    world.frame(0.02);
    EXPECT_FALSE(item);
    EXPECT_FALSE(object);
    EXPECT_TRUE(item.isSet());
    EXPECT_EQ(item.live(), nullptr);
    EXPECT_EQ(item->title, "fish");
    EXPECT_EQ(item->weight, 3);
    EXPECT_EQ(object->name(), "Sardine");
    EXPECT_TRUE(object->components().empty());
  }
  // The world is gone too; what we hold is still readable.
  EXPECT_EQ(item->title, "fish");
  EXPECT_EQ(object->name(), "Sardine");
  Ref<Item> copy = item;
  EXPECT_FALSE(copy);
  EXPECT_EQ(item->refCount(), 2u);
}

struct Watcher : Recorder {
  Ref<Item> watched;
  Ref<SceneObject> watchedObject;
  int framesSeenAlive = 0;
  std::string lastTitle;
  std::string titleReadInFrame;
  bool sawItGo = false;
  Routine watch(Ref<Item> target) {
    while (target) {
      ++framesSeenAlive;
      lastTitle = target->title;
      co_await NextFrame();
    }
    sawItGo = true;
    lastTitle = target->title + " (gone)";
  }

  void onFrame() override {
    Recorder::onFrame();
    // A plain component field: check, then read what is left.
    if (watched.isSet() && !watched) titleReadInFrame = watched->title;
    if (watchedObject.isSet()) (void)watchedObject->name().size();
  }
};

TEST(Refs, RoutinesAndComponentsOutliveTheObjectsTheyPointAt) {
  World world;
  SceneObject* cat = world.createObject("Cat");
  auto* w = cat->addComponent<Watcher>();
  SceneObject* bowl = world.createObject("Bowl");
  auto* item = bowl->addComponent<Item>();
  item->title = "tuna";
  w->watched = Ref<Item>(item);
  w->watchedObject = Ref<SceneObject>(bowl);
  w->startRoutine(w->watch(Ref<Item>(item)));
  runFrames(world, 3);
  world.destroy(bowl);
  runFrames(world, 3);
  EXPECT_TRUE(w->sawItGo);
  EXPECT_EQ(w->lastTitle, "tuna (gone)");
  EXPECT_GE(w->framesSeenAlive, 3);
  EXPECT_FALSE(w->watched);
  EXPECT_EQ(w->titleReadInFrame, "tuna");
  EXPECT_EQ(w->watched->title, "tuna");
  EXPECT_EQ(w->watchedObject->name(), "Bowl");
}

TEST(Refs, ObjectsPointingAtEachOtherDestroyedInOneFlush) {
  World world;
  SceneObject* a = world.createObject("A");
  SceneObject* b = world.createObject("B", a);
  auto* da = a->addComponent<RefTestDoor>();
  auto* db = b->addComponent<RefTestDoor>();
  da->brother = Ref<RefTestDoor>(db);
  db->brother = Ref<RefTestDoor>(da);
  const int liveBefore = RefTestDoor::live();
  world.destroy(a);  // takes its child with it
  world.frame(0.02);
  EXPECT_EQ(RefTestDoor::live(), liveBefore - 2) << "registered reference fields are let go on destruction";
}

// Loads a scene of two brother doors and a manager; run under LeakSanitizer, a cycle that
// survives the unload is a failure here, not just a lower count.
const char* kHallway = R"({
  "format": 1,
  "objects": [
    {"name": "Hallway", "children": [
      {"name": "DoorA", "components": [{"type": "RefTestDoor", "fields": {"number": 1, "brother": "Hallway/DoorB", "exitPoint": "Hallway/DoorB/Exit"}}]},
      {"name": "DoorB", "components": [{"type": "RefTestDoor", "fields": {"number": 2, "brother": "Hallway/DoorA", "exitPoint": "Hallway/DoorA"}}],
       "children": [{"name": "Exit"}]}
    ]},
    {"name": "Manager", "components": [{"type": "RefTestManager", "fields": {"score": 42, "favouriteDoor": "Hallway/DoorB"}}]}
  ]
})";

TEST(Refs, BrotherDoorsAndTheirManagerAreFreedWhenTheirSceneIsUnloaded) {
  const int liveBefore = RefTestDoor::live();
  Ref<RefTestDoor> heldDoor;
  {
    World world;
    std::string error;
    Scene* scene = SceneManager::of(world).loadSceneText(kHallway, "hallway.json", LoadMode::Additive, &error);
    ASSERT_NE(scene, nullptr) << error;
    auto* a = world.find("Hallway/DoorA")->getComponent<RefTestDoor>();
    auto* b = world.find("Hallway/DoorB")->getComponent<RefTestDoor>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->brother.get(), b);
    EXPECT_EQ(b->brother.get(), a);
    EXPECT_EQ(a->exitPoint.get(), world.findByPath("Hallway/DoorB/Exit"));
    EXPECT_EQ(RefTestDoor::live(), liveBefore + 2);

    ASSERT_TRUE(RefTestManager::instance);
    EXPECT_EQ(RefTestManager::instance->score, 42);
    EXPECT_EQ(RefTestManager::instance->favouriteDoor.get(), b);
    heldDoor = Ref<RefTestDoor>(a);

    AsyncOp op = SceneManager::of(world).unloadSceneAsync(scene);
    ASSERT_TRUE(op);
    world.frame(0.02);
    EXPECT_TRUE(op->isDone());

    // The singleton reads as missing, yet its plain data is still there.
    EXPECT_FALSE(RefTestManager::instance);
    EXPECT_EQ(RefTestManager::instance->score, 42);
    EXPECT_FALSE(RefTestManager::instance->favouriteDoor.isSet());
    // The door we hold survives as memory only; its brother was freed.
    EXPECT_FALSE(heldDoor);
    EXPECT_EQ(heldDoor->number, 1);
    EXPECT_FALSE(heldDoor->brother.isSet());
    EXPECT_EQ(RefTestDoor::live(), liveBefore + 1);
  }
  heldDoor.reset();
  EXPECT_EQ(RefTestDoor::live(), liveBefore);
  RefTestManager::instance.reset();
}

TEST(Refs, SingletonOfAnUnloadedSceneIsMissingUntilTheNextSceneMakesOne) {
  World world;
  std::string error;
  Scene* first = SceneManager::of(world).loadSceneText(kHallway, "first.json", LoadMode::Single, &error);
  ASSERT_NE(first, nullptr) << error;
  Ref<RefTestManager> old = RefTestManager::instance;
  ASSERT_TRUE(old);
  // A single-mode load of another scene replaces the first one and its manager.
  ASSERT_NE(SceneManager::of(world).loadSceneText(kHallway, "second.json", LoadMode::Single, &error), nullptr) << error;
  EXPECT_TRUE(RefTestManager::instance) << "the new scene's manager is created at once";
  EXPECT_NE(RefTestManager::instance.get(), old.get());
  world.frame(0.02);
  EXPECT_FALSE(old);
  EXPECT_TRUE(RefTestManager::instance);
  EXPECT_EQ(world.loadedScenes().size(), 1u);
  RefTestManager::instance.reset();
}

}  // namespace
}  // namespace qp::test
