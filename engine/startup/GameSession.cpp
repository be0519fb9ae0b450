/*
 * Brings up a game in a fixed order: preference store, world with its build list, start-up hooks,
 * then a scene if one is wanted. The headless command drives that session frame by frame until its
 * count is reached or the game quits. The session owns both the store and the world, while the
 * rest of the engine reaches the store through the global set by setPreferences, so the store has
 * to outlive the world.
 */
#include "engine/startup/GameSession.h"

#include <exception>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "engine/appsupport/Application.h"
#include "engine/appsupport/ProgramName.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"
#include "engine/prefs/FilePreferenceStore.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/startup/Commands.h"
#include "engine/startup/DataPaths.h"
#include "engine/startup/StartupHooks.h"

namespace qp {

GameSession::GameSession() = default;

GameSession::~GameSession() {
  world_.reset();
  // A session that never installed a store leaves the global pointer alone, as it may belong to
  // someone else.
  if (prefs_) setPreferences(nullptr);
}

bool GameSession::start(const GameStart& start, std::ostream& err) {
  std::error_code ec;
  std::filesystem::create_directories(start.dataDir, ec);
  if (ec) {
    err << programName() << ": the data folder " << start.dataDir << " cannot be made: " << ec.message() << '\n';
    return false;
  }
  auto prefs = std::make_unique<FilePreferenceStore>(prefsFileIn(start.dataDir));
  for (const auto& p : prefs->problems()) err << programName() << ": preferences: " << p << '\n';
  prefs_ = std::move(prefs);
  // The global holds a plain pointer; `prefs_` stays the owner, and the destructor clears the
  // global before the store goes.
  setPreferences(prefs_.get());

  // Set before the world and the hooks, so both already see the chosen language. An empty string
  // leaves the device language untouched.
  if (!start.language.empty()) Application::global().setDeviceLanguage(start.language);

  if (!newWorld(start.contentDir, err)) return false;
  SceneManager& scenes = SceneManager::of(*world_);
  std::string error;
  if (!runStartupHooks(StartupPhase::BeforeFirstScene, *world_, start, err)) return false;
  // A named scene file replaces the build list's first scene and returns before the
  // AfterFirstScene hooks. The build list must still be readable, since newWorld has loaded it,
  // but it may be empty on this path.
  if (!start.sceneFile.empty()) {
    if (!scenes.loadSceneFile(start.sceneFile, LoadMode::Single, &error)) {
      err << programName() << ": the scene " << start.sceneFile << " cannot be loaded:\n" << error << '\n';
      return false;
    }
    return true;
  }
  if (scenes.buildList().empty()) {
    err << programName() << ": the build list of " << start.contentDir << " names no scene to start with\n";
    return false;
  }
  // The start-up chain of scenes comes later; for now the game opens on the first one.
  if (!scenes.loadScene(0, LoadMode::Single, &error)) {
    err << programName() << ": the first scene (" << scenes.buildList().front().file << ") cannot be loaded:\n"
        << error << '\n';
    return false;
  }
  return runStartupHooks(StartupPhase::AfterFirstScene, *world_, start, err);
}

bool GameSession::startForScenario(const GameStart& start, std::ostream& err) {
  prefs_ = std::make_unique<MemoryPreferenceStore>();
  setPreferences(prefs_.get());
  if (!newWorld(start.contentDir, err)) return false;
  // What the game's start-up would have set up, as for a scenario run headless.
  return runStartupHooks(StartupPhase::BeforeScenario, *world_, start, err);
}

bool GameSession::newWorld(const std::string& contentDir, std::ostream& err) {
  world_ = std::make_unique<World>();
  silentAudioBackend().setNow(0);  // a fresh world's real time starts at zero
  SceneManager& scenes = SceneManager::of(*world_);
  scenes.setContentRoot(contentDir);
  std::string error;
  if (scenes.loadBuildList(&error)) return true;
  err << programName() << ": the build list cannot be read: " << error << '\n';
  return false;
}

void GameSession::frame(double dt) {
  world_->frame(dt);
  // Done after the world's frame, so the audio clock shows the time the world has just reached,
  // not the one before it.
  silentAudioBackend().setNow(world_->time().unscaledTime);
}

// A rate of 50 gives 0.02 s; 0 or -1 gives 1/60 s, which also keeps the division away from zero.
double fixedFrameTime(int targetFrameRate) { return 1.0 / (targetFrameRate > 0 ? targetFrameRate : 60); }

int runHeadlessCommand(const HeadlessRequest& request, std::ostream& out, std::ostream& err) {
  GameSession session;
  if (!session.start(request.start, err)) return kExitFailed;
  Application& app = Application::global();
  std::int64_t ran = 0;
  try {
    // Quitting is tested before each frame, so a game that asks to quit while starting runs none,
    // and one that quits during a frame still has that frame counted.
    while (ran < request.frames && !app.quitRequested()) {
      session.frame(fixedFrameTime(app.targetFrameRate()));
      ++ran;
    }
  } catch (const std::exception& e) {
    // `ran` counts finished frames only, hence the + 1: an exception in the very first frame is
    // reported as frame 1.
    err << programName() << ": the game threw an exception in frame " << ran + 1 << ": " << e.what() << '\n';
    return kExitFailed;
  }
  const World& world = session.world();
  out << programName() << ": ran " << ran << (ran == 1 ? " frame" : " frames") << " headless, " << world.time().unscaledTime
      << " s of real time and " << world.time().time << " s of game time"
      << (app.quitRequested() ? "; the game quit" : "") << '\n';
  return kExitOk;
}

}  // namespace qp
