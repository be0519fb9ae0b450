// Scenes: the build list, loading by index and name (single and additive, at once and in the
// background), unloading, keep-alive objects, finding objects and components, and objects made
// from templates at run time. The fixture content folder is tests/fixtures/scenes.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine_test_support.h"

namespace qp::test {
namespace {

// Has no trailing slash; the build list test joins "/house.json" to it and expects exactly the
// path the manager returns.
const std::string kContent = std::string(QP_TEST_FIXTURES) + "/scenes";

// GoogleTest builds a new fixture object for each test, so each one starts with a World of its
// own. The event log and the live count of Recorder sit outside that World, which is why the log
// is cleared by hand and live counts are compared with an earlier reading instead of a fixed
// number.
class Scenes : public ::testing::Test {
 protected:
  // The content root has to be set before the build list is loaded, since loadBuildList is given
  // no folder. A fatal failure here makes GoogleTest skip the test body.
  void SetUp() override {
    eventLog().clear();
    SceneManager::of(world).setContentRoot(kContent);
    std::string error;
    ASSERT_TRUE(SceneManager::of(world).loadBuildList(&error)) << error;
  }
  // Runs frames until the operation is done (the file is parsed on another thread).
  int framesUntilDone(const AsyncOp& op) {
    // Gives up after 5000 frames, which with the pauses is five seconds or more, and doesn't fail
    // by itself, so the caller checks the operation afterwards. An operation that is already done
    // returns 0 without running a frame.
    int frames = 0;
    while (!op->isDone() && frames < 5000) {
      world.frame(0.02);
      ++frames;
      // The pause lets the parsing thread get on with its work; it is skipped after the last
      // frame, when there is nothing left to wait for.
      if (!op->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
  }
  // Keeps the world's own order, and the tests compare whole lists, so the order of the scenes is
  // checked as well as their names.
  std::vector<std::string> loadedNames() const {
    std::vector<std::string> names;
    for (const auto& s : world.loadedScenes()) names.push_back(s->name());
    return names;
  }
  World world;
};

// A build index is the position in the list: Menu is 0, House 1 and Attic 2. A name that isn't
// listed gives -1 and no error.
TEST_F(Scenes, BuildListMapsIndexAndNameToFile) {
  const auto& list = SceneManager::of(world).buildList();
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(SceneManager::of(world).buildIndexOf("Menu"), 0);
  EXPECT_EQ(SceneManager::of(world).buildIndexOf("Attic"), 2);
  EXPECT_EQ(SceneManager::of(world).buildIndexOf("Cellar"), -1);
  EXPECT_EQ(SceneManager::of(world).filePath(list[1]), kContent + "/house.json");
}

TEST_F(Scenes, LoadByIndexAndByNameSingleAndAdditive) {
  std::string error;
  Ref<Scene> menu(SceneManager::of(world).loadScene(0, LoadMode::Single, &error));  // held past its unload
  ASSERT_TRUE(menu) << error;
  EXPECT_EQ(menu->name(), "Menu");
  EXPECT_EQ(menu->buildIndex(), 0);
  EXPECT_EQ(world.activeScene(), menu.get());
  // Both callbacks have run by the time loadScene returns, before any frame. Start is not among
  // them.
  EXPECT_EQ(eventsOf("menu"), (Events{"create", "enable"}));

  Scene* attic = SceneManager::of(world).loadScene("Attic", LoadMode::Additive, &error);
  ASSERT_NE(attic, nullptr) << error;
  EXPECT_EQ(attic->buildIndex(), 2);
  EXPECT_EQ(world.activeScene(), menu.get()) << "an additive load keeps the active scene";
  EXPECT_EQ(loadedNames(), (std::vector<std::string>{"Menu", "Attic"}));
  EXPECT_EQ(SceneManager::of(world).getSceneByName("Attic"), attic);
  EXPECT_EQ(SceneManager::of(world).getSceneByBuildIndex(0), menu.get());
  // Runs a frame with both scenes loaded, so the Single load below replaces objects that have
  // already been through one.
  world.frame(0.02);

  eventLog().clear();
  Scene* house = SceneManager::of(world).loadScene("House", LoadMode::Single, &error);
  ASSERT_NE(house, nullptr) << error;
  EXPECT_EQ(world.activeScene(), house);
  EXPECT_EQ(world.find("Menu"), nullptr) << "replaced objects are gone from searches at once";
  // Searches must miss the old objects straight after the call, but the scene list and the destroy
  // events are looked at only after this frame, so removal may finish within it.
  world.frame(0.02);
  EXPECT_EQ(loadedNames(), (std::vector<std::string>{"House"}));
  Events menuEvents = eventsOf("menu");
  // Guards the next line, where end() - 2 would point before the beginning if fewer than two
  // events had been logged.
  ASSERT_GE(menuEvents.size(), 2u);
  // Only the tail is compared: whatever else menu logged since the clear, disable and then destroy
  // must come last.
  EXPECT_EQ(Events(menuEvents.end() - 2, menuEvents.end()), (Events{"disable", "destroy"}));
  EXPECT_EQ(countOf(eventsOf("attic"), "destroy"), 1);
  EXPECT_FALSE(menu->isLoaded());
  // A Ref held past the unload can still be called through, as the line above does, yet it tests
  // false. So a condition on a Ref asks whether the scene is still alive and not just whether a
  // pointer was set.
  EXPECT_FALSE(menu);
  EXPECT_NE(world.find("Hall"), nullptr);

  // Index 17 lies outside the five entries. A failed Single load returns null, names the bad index
  // or name in the error and leaves House loaded, as the last check of this test shows.
  EXPECT_EQ(SceneManager::of(world).loadScene(17, LoadMode::Single, &error), nullptr);
  EXPECT_NE(error.find("17"), std::string::npos);
  EXPECT_EQ(SceneManager::of(world).loadScene("Cellar", LoadMode::Single, &error), nullptr);
  EXPECT_NE(error.find("Cellar"), std::string::npos);
  EXPECT_EQ(loadedNames(), (std::vector<std::string>{"House"}));
}

// The operation is taken by value, so the coroutine frame holds its own handle on it. The world
// and the three flags are plain pointers to the test's variables, which must outlive the routine
// because it writes to them after it resumes.
Routine awaitLoad(AsyncOp op, World* world, bool* resumed, bool* objectsThere, bool* succeeded) {
  co_await op;
  *resumed = true;
  *objectsThere = world->find("Attic") != nullptr;
  *succeeded = op->succeeded();
  eventLog().push_back("routine.resumed");
}

TEST_F(Scenes, AsyncLoadMakesTheObjectsOnTheMainThreadAtAFrameStart) {
  SceneObject* watcherObj = world.createObject("Watcher");
  auto* watcher = watcherObj->addComponent<Recorder>("watch");
  world.frame(0.02);

  AsyncOp op = SceneManager::of(world).loadSceneAsync("Attic", LoadMode::Additive);
  ASSERT_TRUE(op);
  // Holds however fast the file is parsed, since the objects are made and the operation is
  // finished only inside a frame.
  EXPECT_FALSE(op->isDone());
  EXPECT_TRUE(SceneManager::of(world).loadsPending());
  bool resumed = false, objectsThere = false, succeeded = false;
  watcher->startRoutine(awaitLoad(op, &world, &resumed, &objectsThere, &succeeded));

  int frames = 0;
  // Written out instead of calling framesUntilDone because the log is cleared before each frame.
  // When the loop ends, the log holds just the events of the frame that finished the load, and the
  // order checks below depend on that.
  while (!op->isDone() && frames < 5000) {
    EXPECT_EQ(world.find("Attic"), nullptr) << "not done, so no objects yet";
    eventLog().clear();
    world.frame(0.02);
    ++frames;
    if (!op->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(op->succeeded()) << op->error();
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  SceneObject* attic = world.find("Attic");
  ASSERT_NE(attic, nullptr);
  // The recorder noted the thread it was created on. It must be the thread that runs the frames,
  // not the one that parsed the file.
  EXPECT_EQ(attic->getComponent<Recorder>()->createdOn, std::this_thread::get_id());

  // In the frame it finished: the new objects came first, then the frame's updates, and the
  // waiting routine resumed after them.
  const Events& ev = eventLog();
  // A missing event gives a negative index, which would pass the less-than check below, so the
  // presence of attic.create is asserted first.
  ASSERT_GE(indexOf(ev, "attic.create"), 0);
  EXPECT_LT(indexOf(ev, "attic.create"), indexOf(ev, "watch.step"));
  EXPECT_LT(indexOf(ev, "attic.start"), indexOf(ev, "watch.step"));
  EXPECT_LT(indexOf(ev, "watch.frame"), indexOf(ev, "routine.resumed"));
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(objectsThere);
  EXPECT_TRUE(succeeded);
  EXPECT_FALSE(SceneManager::of(world).loadsPending());
  // The world lists a scene called "Untitled" although no file of that name was loaded, and an
  // additive load leaves it in place.
  EXPECT_EQ(loadedNames(), (std::vector<std::string>{"Untitled", "Attic"}));
}

// The two files may be parsed in any order, but the results must be applied as asked: House
// replaces Menu, then Attic is added, giving House and Attic. The other way round, the Single load
// of House would remove Attic again.
TEST_F(Scenes, AsyncLoadsFinishInTheOrderAskedAndSingleReplacesEarlierOnes) {
  ASSERT_NE(SceneManager::of(world).loadScene("Menu"), nullptr);
  AsyncOp house = SceneManager::of(world).loadSceneAsync(1, LoadMode::Single);
  AsyncOp attic = SceneManager::of(world).loadSceneAsync("Attic", LoadMode::Additive);
  // Only the later operation is waited for; that the earlier one has succeeded by then is part of
  // what is tested.
  framesUntilDone(attic);
  ASSERT_TRUE(house->succeeded()) << house->error();
  ASSERT_TRUE(attic->succeeded()) << attic->error();
  world.frame(0.02);
  EXPECT_EQ(loadedNames(), (std::vector<std::string>{"House", "Attic"}));
  EXPECT_EQ(world.activeScene(), SceneManager::of(world).getSceneByName("House"));
}

// Looks with findByPath because it also sees inactive objects, so null means the object is gone
// and not just switched off.
Routine awaitUnload(AsyncOp op, World* world, bool* resumed, bool* objectsGone) {
  co_await op;
  *resumed = true;
  *objectsGone = world->findByPath("Attic") == nullptr;
}

TEST_F(Scenes, AsyncUnload) {
  ASSERT_NE(SceneManager::of(world).loadScene("House"), nullptr);
  Scene* attic = SceneManager::of(world).loadScene("Attic", LoadMode::Additive);
  ASSERT_NE(attic, nullptr);
  world.frame(0.02);
  eventLog().clear();

  // The waiting routine runs on a component of House, which stays loaded, and not on one of the
  // scene being unloaded.
  auto* hall = world.find("Hall")->getComponent<Recorder>();
  AsyncOp op = SceneManager::of(world).unloadSceneAsync("Attic");
  ASSERT_TRUE(op);
  // Unloading is deferred like loading: the call only makes the request, and the next frame
  // carries it out.
  EXPECT_FALSE(op->isDone());
  bool resumed = false, gone = false;
  hall->startRoutine(awaitUnload(op, &world, &resumed, &gone));
  world.frame(0.02);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(eventsOf("attic").back(), "destroy");
  EXPECT_EQ(loadedNames(), (std::vector<std::string>{"House"}));
  EXPECT_EQ(SceneManager::of(world).getSceneByName("Attic"), nullptr);
  // The operation was done within the first frame; the routine waiting on it is only required to
  // have resumed by the end of this second one.
  world.frame(0.02);
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(gone);

  // A scene that isn't loaded, and the keep-alive scene itself, give an empty handle. That differs
  // from a load by a bad index, which returns an operation that is done and failed, so callers
  // must test this handle before using it.
  EXPECT_FALSE(SceneManager::of(world).unloadSceneAsync("Attic")) << "not loaded any more";
  EXPECT_FALSE(SceneManager::of(world).unloadSceneAsync(world.keepAliveScene()));
}

TEST_F(Scenes, KeepAliveObjectsSurviveASingleModeLoad) {
  ASSERT_NE(SceneManager::of(world).loadScene("Menu"), nullptr);
  SceneObject* player = world.createObject("Player");
  player->addComponent<Recorder>("player");
  world.createObject("Collar", player);
  world.keepAlive(world.findByPath("Player/Collar"));  // a child keeps its whole tree
  world.frame(0.02);
  eventLog().clear();

  AsyncOp op = SceneManager::of(world).loadSceneAsync("House", LoadMode::Single);
  framesUntilDone(op);
  ASSERT_TRUE(op->succeeded()) << op->error();
  world.frame(0.02);
  EXPECT_EQ(world.find("Menu"), nullptr);
  EXPECT_EQ(world.find("Player"), player);
  EXPECT_EQ(world.find("Player/Collar"), world.findByPath("Player/Collar"));
  // The whole tree was moved into the keep-alive scene, and the two checks below show that the
  // move and the load ran neither disable nor destroy on it.
  EXPECT_EQ(player->scene(), world.keepAliveScene());
  EXPECT_EQ(countOf(eventsOf("player"), "disable"), 0);
  EXPECT_EQ(countOf(eventsOf("player"), "destroy"), 0);
  EXPECT_EQ(countOf(eventsOf("menu"), "destroy"), 1);
  // One for the frame in which the load finished and one for the extra frame after it. Frames
  // spent waiting for the file add nothing, so the number doesn't depend on the speed of the
  // parsing.
  EXPECT_EQ(countOf(eventsOf("hall"), "frame"), 2);
  // Player and Hall both carry a Recorder, so this result shows which of them the search reaches
  // first.
  EXPECT_EQ(world.findComponent<Recorder>(), world.find("Hall")->getComponent<Recorder>())
      << "loaded scenes are searched before the keep-alive objects";
}

TEST_F(Scenes, FindObjectsAndComponents) {
  ASSERT_NE(SceneManager::of(world).loadScene("House"), nullptr);
  ASSERT_NE(SceneManager::of(world).loadScene("Attic", LoadMode::Additive), nullptr);
  SceneObject* hall = world.find("Hall");
  ASSERT_NE(hall, nullptr);
  EXPECT_EQ(hall->tag(), "Room");

  // By name and by path: find sees active objects only, findByPath sees them all.
  EXPECT_EQ(world.find("Lamp"), hall->findChild("Lamp"));
  // Coat is inactive only through its parent Closet, and find skips it by bare name and by full
  // path alike.
  EXPECT_EQ(world.find("Coat"), nullptr);
  EXPECT_EQ(world.find("Hall/Closet/Coat"), nullptr);
  SceneObject* coat = world.findByPath("Hall/Closet/Coat");
  ASSERT_NE(coat, nullptr);
  EXPECT_EQ(hall->findChild("Closet/Coat"), coat);
  // A scene name and a colon in front limit the path to that scene. Hall exists in House, so the
  // same path under "Attic:" finds nothing. The path() of an object carries no such prefix.
  EXPECT_EQ(world.findByPath("House:Hall/Closet/Coat"), coat);
  EXPECT_EQ(world.findByPath("Attic:Hall"), nullptr);
  EXPECT_EQ(coat->path(), "Hall/Closet/Coat");
  EXPECT_EQ(hall->findChild("Closet/Nothing"), nullptr);

  // On an object, its children and its parents.
  auto title = [](TestProbe* p) { return p ? p->title : std::string("(none)"); };
  EXPECT_EQ(title(hall->getComponent<TestProbe>()), "hall probe");
  EXPECT_EQ(hall->getComponents<Recorder>().size(), 1u);
  EXPECT_EQ(world.find("Lamp")->getComponent<Recorder>(), nullptr);
  std::vector<std::string> active, all;
  // The search includes the object itself and goes downwards in order. Without the flag it leaves
  // out inactive objects, so coat turns up only in the second list.
  for (auto* p : hall->getComponentsInChildren<TestProbe>()) active.push_back(p->title);
  for (auto* p : hall->getComponentsInChildren<TestProbe>(true)) all.push_back(p->title);
  EXPECT_EQ(active, (std::vector<std::string>{"hall probe", "lamp"}));
  EXPECT_EQ(all, (std::vector<std::string>{"hall probe", "lamp", "coat"}));
  SceneObject* closet = hall->findChild("Closet");
  // Closet is inactive itself, so a search starting on it finds nothing unless the flag is given,
  // even though Coat below it has a probe.
  EXPECT_EQ(closet->getComponentInChildren<TestProbe>(), nullptr);
  EXPECT_EQ(title(closet->getComponentInChildren<TestProbe>(true)), "coat");
  // The upward search does not skip inactive parents: it stops at Closet although Closet is
  // switched off. Lamp has no recorder of its own, so on the next line the search climbs on to
  // Hall.
  EXPECT_EQ(coat->getComponentInParent<Recorder>(), closet->getComponent<Recorder>());
  EXPECT_EQ(world.find("Lamp")->getComponentInParent<Recorder>(), hall->getComponent<Recorder>());
  EXPECT_EQ(hall->getComponentInParent<TestMarker>(), nullptr);

  // Across every loaded scene.
  std::vector<std::string> everywhere;
  for (auto* p : world.findComponents<TestProbe>()) everywhere.push_back(p->title);
  EXPECT_EQ(everywhere, (std::vector<std::string>{"hall probe", "lamp", "vase", "attic probe"}));
  // The four active probes listed above and the one on Coat.
  EXPECT_EQ(world.findComponents<TestProbe>(true).size(), 5u);
  EXPECT_EQ(title(world.findComponent<TestProbe>()), "hall probe");

  // A disabled component is skipped unless asked for.
  hall->getComponent<TestProbe>()->setEnabled(false);
  // One flag covers both cases: passing true brings back components that are disabled as well as
  // those on inactive objects. With hall's probe disabled, the next in order is lamp.
  EXPECT_EQ(title(world.findComponent<TestProbe>()), "lamp");
  EXPECT_EQ(title(world.findComponent<TestProbe>(true)), "hall probe");
}

TEST_F(Scenes, TemplateFromTheContentFolderIsPlacedWithItsOverrides) {
  ASSERT_NE(SceneManager::of(world).loadScene("House"), nullptr);
  SceneObject* vase = world.find("Kitchen/Vase");
  ASSERT_NE(vase, nullptr);
  EXPECT_EQ(vase->localPosition(), (Vec3{3, 1, 0}));
  auto* probe = vase->getComponent<TestProbe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->title, "vase");
  // The template's field refers to a child of the template. In the placed copy it must point to
  // that copy's own Shards, and it is resolved even though Shards is inactive.
  EXPECT_EQ(probe->target.get(), world.findByPath("Kitchen/Vase/Shards"));
  EXPECT_FALSE(probe->target->activeSelf());
}

TEST_F(Scenes, InstantiateATemplateRefAndDestroyTheCopy) {
  ASSERT_NE(SceneManager::of(world).loadScene("House"), nullptr);
  world.frame(0.02);
  auto* hallProbe = world.find("Hall")->getComponent<TestProbe>();
  ASSERT_TRUE(hallProbe->prefab);
  EXPECT_EQ(hallProbe->prefab.name, "Crate");

  SceneObject* kitchen = world.find("Kitchen");
  eventLog().clear();
  std::string error;
  SceneObject* one = SceneManager::of(world).instantiate(hallProbe->prefab, kitchen, &error);
  ASSERT_NE(one, nullptr) << error;
  SceneObject* two = SceneManager::of(world).instantiate(hallProbe->prefab, nullptr, &error);
  ASSERT_NE(two, nullptr) << error;
  // Each instantiate call runs create and enable before it returns, so the events come copy by
  // copy and not grouped by kind. Start waits for the next frame.
  EXPECT_EQ(eventsOf("crate"), (Events{"create", "enable", "create", "enable"}));
  EXPECT_EQ(one->parent(), kitchen);
  EXPECT_EQ(two->parent(), nullptr);
  EXPECT_EQ(two->scene(), world.activeScene());
  // References inside a template are bound anew for each copy: one points to its own Lid and two
  // to the other Lid, never across.
  EXPECT_EQ(one->getComponent<TestProbe>()->target.get(), one->findChild("Lid"));
  EXPECT_EQ(two->getComponent<TestProbe>()->target.get(), two->findChild("Lid"));
  EXPECT_EQ(world.findByPath("Kitchen/Crate"), one);

  world.frame(0.02);
  EXPECT_EQ(countOf(eventsOf("crate"), "start"), 2);
  // Read after both copies exist. A crate carries one recorder, so destroying one copy must lower
  // the count by exactly one.
  const int liveBefore = Recorder::live();
  world.destroy(one);
  world.frame(0.02);
  EXPECT_EQ(world.findByPath("Kitchen/Crate"), nullptr);
  EXPECT_EQ(countOf(eventsOf("crate"), "destroy"), 1);
  EXPECT_EQ(Recorder::live(), liveBefore - 1);
  // With the first copy gone, the name leads to the second, which shows that destroying one copy
  // leaves the other alone.
  EXPECT_EQ(world.find("Crate"), two);

  // An empty reference is an ordinary failure: null and an error text.
  EXPECT_EQ(SceneManager::of(world).instantiate(TemplateRef{}, nullptr, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

// A template of the scene file whose fields name another template of the same file: a copy
// made at run time still finds it.
TEST_F(Scenes, InstantiatedTemplateMayNameOtherTemplatesOfItsFile) {
  // The references form a chain: the Armoury object names Gun, and Gun names Bullet. Bullet is
  // reached only through a field of the copy made at run time.
  const std::string text = R"({
    "format": 1,
    "templates": {
      "Bullet": {"name": "Bullet", "components": [{"type": "TestProbe", "fields": {"title": "bullet"}}]},
      "Gun": {"name": "Gun", "components": [{"type": "TestProbe", "fields": {"title": "gun", "prefab": "Bullet"}}]}
    },
    "objects": [
      {"name": "Armoury", "components": [{"type": "TestProbe", "fields": {"prefab": "Gun"}}]}
    ]
  })";
  std::string error;
  ASSERT_NE(SceneManager::of(world).loadSceneText(text, "armoury.json", LoadMode::Single, &error), nullptr) << error;
  auto* armoury = world.find("Armoury")->getComponent<TestProbe>();
  SceneObject* gun = SceneManager::of(world).instantiate(armoury->prefab, nullptr, &error);
  ASSERT_NE(gun, nullptr) << error;
  auto* gunProbe = gun->getComponent<TestProbe>();
  // The reference must have been filled in on the copy, and the next call then has to find Bullet
  // among the templates of the file that Gun came from.
  ASSERT_TRUE(gunProbe->prefab);
  SceneObject* bullet = SceneManager::of(world).instantiate(gunProbe->prefab, gun, &error);
  ASSERT_NE(bullet, nullptr) << error;
  EXPECT_EQ(bullet->getComponent<TestProbe>()->title, "bullet");
}

TEST_F(Scenes, ObjectsThatStartInactiveInAFileAreCreatedWhenActivated) {
  ASSERT_NE(SceneManager::of(world).loadScene("House"), nullptr);
  // Two full frames bring Closet no event at all, not even create, while Hall gets its two frame
  // calls as usual.
  runFrames(world, 2);
  EXPECT_TRUE(eventsOf("closet").empty());
  EXPECT_EQ(countOf(eventsOf("hall"), "frame"), 2);
  SceneObject* closet = world.findByPath("Hall/Closet");
  closet->setActive(true);
  // setActive runs create and enable within the call. The rest follows in the next frame, which
  // here holds exactly one step between start and frame.
  EXPECT_EQ(eventsOf("closet"), (Events{"create", "enable"}));
  world.frame(0.02);
  EXPECT_EQ(eventsOf("closet"), (Events{"create", "enable", "start", "step", "frame", "late"}));
  // Coat was hidden only by its parent, so activating Closet makes it visible to find as well.
  EXPECT_EQ(world.find("Coat"), world.findByPath("Hall/Closet/Coat"));
}

// A copy that cannot be made whole is not made at all.
TEST_F(Scenes, InstantiateThatFailsMakesNothing) {
  // The target of Leash is Post, an object of the scene outside the template, so whether a copy
  // can be completed depends on what the scene holds when it is made. The recorder is there to log
  // an event if a failing copy were ever created.
  const std::string text = R"({
    "format": 1,
    "templates": {
      "Leash": {"name": "Leash", "components": [
        {"type": "TestProbe", "fields": {"target": "Post"}}, {"type": "TestRecorder", "fields": {"label": "leash"}}]}
    },
    "objects": [
      {"name": "Post"},
      {"name": "Dog", "components": [{"type": "TestProbe", "fields": {"prefab": "Leash"}}]}
    ]
  })";
  std::string error;
  ASSERT_NE(SceneManager::of(world).loadSceneText(text, "yard.json", LoadMode::Single, &error), nullptr) << error;
  SceneObject* dog = world.find("Dog");
  const TemplateRef prefab = dog->getComponent<TestProbe>()->prefab;
  SceneObject* leash = SceneManager::of(world).instantiate(prefab, dog, &error);
  ASSERT_NE(leash, nullptr) << error;
  EXPECT_EQ(leash->getComponent<TestProbe>()->target.get(), world.find("Post"));

  // From here on the name Post can no longer be resolved, so the template that worked above must
  // fail, with an error naming both the object and the field.
  world.destroy(world.find("Post"));
  world.frame(0.02);
  eventLog().clear();
  const int liveBefore = Recorder::live();
  EXPECT_EQ(SceneManager::of(world).instantiate(prefab, dog, &error), nullptr);
  EXPECT_NE(error.find("Post"), std::string::npos) << error;
  EXPECT_NE(error.find("field \"target\""), std::string::npos) << error;
  // The one child is the leash made earlier. The same goes for the roots below: Post is gone and
  // Dog is left, and a half-made copy without a parent would raise the number to two.
  EXPECT_EQ(dog->childCount(), 1u);
  EXPECT_EQ(SceneManager::of(world).instantiate(prefab, nullptr, &error), nullptr);
  EXPECT_EQ(world.activeScene()->roots().size(), 1u);
  EXPECT_TRUE(eventLog().empty());
  EXPECT_EQ(Recorder::live(), liveBefore);
}

// The name also becomes the last part of the test's name, where GoogleTest takes only letters,
// digits and underscores. Each text in mustMention has to appear in the error.
struct FailedLoadCase {
  const char* name;
  std::string scene;
  std::vector<std::string> mustMention;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be reported as a dump of bytes.
void PrintTo(const FailedLoadCase& c, std::ostream* os) { *os << c.name; }

class FailedLoads : public Scenes, public ::testing::WithParamInterface<FailedLoadCase> {};

// A load that fails reports why and leaves the world as it was: the loaded scene stays, no
// object of the failed one was made, no callback ran.
TEST_P(FailedLoads, ReportAndLeaveTheWorldUnchanged) {
  const FailedLoadCase& c = GetParam();
  ASSERT_NE(SceneManager::of(world).loadScene("Menu"), nullptr);
  world.frame(0.02);
  eventLog().clear();
  const int liveBefore = Recorder::live();
  // Single is the mode that would remove Menu on success, so it is the one that shows whether the
  // old scene is kept until the new one is sure.
  AsyncOp op = SceneManager::of(world).loadSceneAsync(c.scene, LoadMode::Single);
  framesUntilDone(op);
  ASSERT_TRUE(op->isDone());
  EXPECT_FALSE(op->succeeded());
  for (const auto& m : c.mustMention) EXPECT_NE(op->error().find(m), std::string::npos) << op->error();
  world.frame(0.02);
  EXPECT_EQ(loadedNames(), (std::vector<std::string>{"Menu"}));
  EXPECT_EQ(world.activeScene(), SceneManager::of(world).getSceneByName("Menu"));
  EXPECT_EQ(countOf(eventsOf("menu"), "disable"), 0);
  // At least one and no exact number, because the frames run while waiting depend on how soon the
  // operation fails. The one run after the loop is certain.
  EXPECT_GE(countOf(eventsOf("menu"), "frame"), 1);
  EXPECT_TRUE(eventsOf("broken").empty());
  EXPECT_EQ(world.find("Before"), nullptr);
  EXPECT_EQ(Recorder::live(), liveBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedLoads,
    ::testing::Values(FailedLoadCase{"BadField", "Broken", {"broken.json", "Shelf", "TestProbe", "count"}},
                      FailedLoadCase{"MissingFile", "Missing", {"no_such_scene.json", "cannot be opened"}},
                      FailedLoadCase{"NotInTheBuildList", "Cellar", {"Cellar"}}),
    [](const ::testing::TestParamInfo<FailedLoadCase>& i) { return std::string(i.param.name); });

// The operation is returned already failed, with no frame run, so a caller can handle it just like
// a load that fails later.
TEST_F(Scenes, LoadByAnIndexOutsideTheBuildListFailsAtOnce) {
  AsyncOp op = SceneManager::of(world).loadSceneAsync(9);
  ASSERT_TRUE(op);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->succeeded());
  EXPECT_NE(op->error().find("9"), std::string::npos);
}

}  // namespace
}  // namespace qp::test
