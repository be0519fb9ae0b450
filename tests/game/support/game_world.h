#pragma once
// The fixture of the game tests: a world with a clean memory preference store, a silent audio
// backend whose clock follows the world's real time, captured log lines, and helpers to load
// the menu scene, start levels and step frames with a fixed dt.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/appsupport/Application.h"
#include "engine/appsupport/Log.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "game/GameRegistry.h"
#include "game/camera/FreeScroller.h"
#include "game/cat/PawButton.h"
#include "game/core/CoreController.h"
#include "game/core/Goals.h"
#include "game/core/SaveSystem.h"
#include "game/ui/UIController.h"
#include "game/ui/VolumeSystem.h"
#include "game/world/InventorySystem.h"
#include "menu_scene.h"

namespace qp::game::test {

inline const bool kGameTypesRegistered = [] {
  registerComponents(Registry::global());
  return true;
}();

class GameTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 0.02;

  GameTest() {
    setPreferences(&store);
    setAudioBackend(&audio);
    Application::global().reset();
    FreeScroller::freeCameraActive = false;
    Log::global().setEnabled(true);
    Log::global().setSink([this](std::string_view l) { logLines.emplace_back(l); });
    Log::global().setErrorSink([this](std::string_view l) { errorLines.emplace_back(l); });
    newWorld();
  }
  // A fresh world on the same preference store: the next run of the game.
  void newWorld() {
    world.reset();  // first, so that the engine's current world is never a dead one
    world = std::make_unique<World>();
    SceneManager::of(*world).setContentRoot(contentFolder());
    std::string error;
    EXPECT_TRUE(SceneManager::of(*world).loadBuildList(&error)) << error;
  }
  // Builds a scene file's text as the content checks see it: its objects detached from any
  // scene. The caller gives the roots back with discardDetached.
  std::vector<Ref<SceneObject>> buildDetached(const std::string& text, const std::string& file) {
    SceneSource src = parseSceneText(text, file, contentFolder());
    EXPECT_TRUE(src.ok()) << (src.errors.empty() ? "" : src.errors.front());
    BuildInput in;
    in.file = src.file;
    in.objects = &src.objects;
    in.templates = &src.templates;
    in.contentRoot = contentFolder();
    BuildResult built = buildObjects(*world, in);
    EXPECT_TRUE(built.ok()) << (built.errors.empty() ? "" : built.errors.front());
    return std::move(built.roots);
  }
  ~GameTest() override {
    world.reset();
    setAudioBackend(nullptr);
    setPreferences(nullptr);
    Log::global().setSink(nullptr);
    Log::global().setErrorSink(nullptr);
    Log::global().setEnabled(true);
    Application::global().reset();
  }

  // Loads the menu scene at once, as the start-up chain would (build index 1), and runs its
  // first frame (start-up of the managers). The game controller switches the log off when it
  // is created; `logStartUp` switches it on again before the start-up so its lines are seen.
  void loadMenu(bool logStartUp = false) {
    std::string error;
    menu = Ref<Scene>(SceneManager::of(*world).loadScene("MenuScene", LoadMode::Additive, &error));
    ASSERT_TRUE(menu) << error;
    if (logStartUp) Log::global().setEnabled(true);
    frame();
  }

  void frame(double dt = kDt) {
    world->frame(dt);
    audio.setNow(world->time().unscaledTime);
  }
  void frames(int n, double dt = kDt) {
    for (int i = 0; i < n; ++i) frame(dt);
  }
  // Frames until `done` holds; scene files are parsed on another thread, so it sleeps a little
  // between frames. Fails the test after a few seconds.
  bool runUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      frame();
      if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    ADD_FAILURE() << "condition not reached in " << maxFrames << " frames";
    return false;
  }

  // Starts level index `level` from the selector and waits until it is in play.
  void playLevel(int level) {
    core()->StartGame(level);
    ASSERT_TRUE(runUntil([&] { return !core()->isLevelLoading() && core()->pauseAvalable; }));
  }
  // Waits for a leave or reload operation to finish.
  void waitForLevelInPlay() {
    ASSERT_TRUE(runUntil([&] { return core()->pauseAvalable && core()->loadedLevelScene(); }));
  }

  CoreController* core() { return CoreController::instance.live(); }
  UIController* ui() { return UIController::instance.live(); }
  VolumeSystem* volume() { return VolumeSystem::instance.live(); }
  InventorySystem* inventory() { return InventorySystem::instance.live(); }
  Goals* goals() { return Goals::Instance.live(); }

  // Any object of the loaded scenes by path, active or not.
  SceneObject* at(const std::string& path) {
    SceneObject* o = world->findByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  bool shown(const std::string& path) {
    SceneObject* o = at(path);
    return o && o->activeInHierarchy();
  }
  bool shownSelf(const std::string& path) {
    SceneObject* o = at(path);
    return o && o->activeSelf();
  }
  template <class T>
  T* get(const std::string& path) {
    SceneObject* o = at(path);
    return o ? o->getComponent<T>() : nullptr;
  }
  // How many loaded level scenes there are (a level's objects are named "Level<n>").
  int levelScenesLoaded() {
    int n = 0;
    for (const auto& s : world->loadedScenes())
      if (s->isLoaded() && s->buildIndex() >= 2) ++n;
    return n;
  }
  // The clip of the sound started last, while it plays (the silent backend numbers voices in
  // the order they start).
  const std::string& lastClip() const { return audio.clipOf(audio.playCount()); }
  bool logged(const std::string& line) const {
    for (const auto& l : logLines)
      if (l == line) return true;
    return false;
  }

  MemoryPreferenceStore store;
  SilentAudioBackend audio;
  std::vector<std::string> logLines;
  std::vector<std::string> errorLines;
  std::unique_ptr<World> world;
  Ref<Scene> menu;
};

}  // namespace qp::game::test
