// The game controller's level road: starting a level, loading its scene, leaving and reloading
// it, and recording progress when it is won.
#include <utility>

#include "engine/core/RoutineWaits.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "game/core/CoreController.h"
#include "game/core/Goals.h"
#include "game/core/RunRecording.h"
#include "game/core/SaveSystem.h"
#include "game/ui/UIController.h"
#include "game/ui/VolumeSystem.h"
#include "game/world/InventorySystem.h"

namespace qp::game {

namespace {

// Level index n is the scene at build index n + 2 and goals level number n + 1.
int buildIndexOfLevel(int level) { return levelBuildIndex(level); }
int goalsNumberOfLevel(int level) { return level + 1; }

void playIfSet(const Ref<AudioSource>& music) {
  if (music) music->Play();
}

}  // namespace

// ---------------------------------------------------------------- starting and loading

void CoreController::StartGame(int level) {
  if (levelLoading) return;  // one start from the selector at a time
  if (menuMusic) menuMusic->Stop();
  PlaySound(newLevel);
  currentLevel = level;
  beginLevelLoad();
  levelLoading = true;
}

void CoreController::beginLevelLoad() {
  noteLevelRunBegins(*world(), currentLevel);
  levelRoutine = startRoutine(InitializeLevel());
}

// The last request wins: a leave or a restart ends the level start or the leave under way
// (whose unload, once asked for, still happens), so two quick presses never load two copies.
void CoreController::takeOverLevelRoad(Routine routine) {
  stopRoutine(levelRoutine);
  levelRoutine = startRoutine(std::move(routine));
}

Routine CoreController::InitializeLevel() {
  co_await NextPhysicsStep();
  UIController& ui = *UIController::instance;
  if (ui.startMenu) ui.startMenu->setActive(false);
  if (ui.levelSelectorMenu) ui.levelSelectorMenu->setActive(false);

  const int buildIndex = buildIndexOfLevel(currentLevel);
  AsyncOp load = SceneManager::of(*world()).loadSceneAsync(buildIndex, LoadMode::Additive);
  // The load is recorded as it starts: a leave or a restart while it runs unloads what it makes
  // (see unloadLoadedScene) instead of leaving it under the menus.
  levelLoad = {load, buildIndex};
  // Polled once per physics step, so the menus and the audio keep running meanwhile.
  co_await Until([&] { return load->isDone(); }, Tick::PhysicsStep);
  levelLoad = {};
  loadedScene = Ref<Scene>(SceneManager::of(*world()).getSceneByBuildIndex(buildIndex));

  if (VolumeSystem::instance) VolumeSystem::instance->CreateAndSetAudio();
  UIController::instance->ActivateGameplayMenu();
  levelLoading = false;
  pauseAvalable = true;
  Goals::Instance->StartLevel(goalsNumberOfLevel(currentLevel));
  recentreJoystick();
}

// ---------------------------------------------------------------- leaving and reloading

Routine CoreController::unloadLoadedScene() {
  // A level on its way in is unloaded as soon as its objects exist. The load stays recorded
  // until then, so a leave that takes over from this one still finds it.
  levelLoading = false;
  if (levelLoad.load) {
    const PendingLevel pending = levelLoad;
    co_await Until([&] { return pending.load->isDone(); }, Tick::PhysicsStep);
    loadedScene = Ref<Scene>(SceneManager::of(*world()).getSceneByBuildIndex(pending.buildIndex));
    levelLoad = {};
  }
  AsyncOp unload = SceneManager::of(*world()).unloadSceneAsync(loadedScene.live());
  loadedScene.reset();
  // Nothing to unload (no level scene is loaded) counts as done at the next physics step.
  co_await NextPhysicsStep();
  co_await Until([&] { return !unload || unload->isDone(); }, Tick::PhysicsStep);
}

void CoreController::RestartGame() {
  LeavePauseMenu();
  InventorySystem::instance->ClearInventory();
  takeOverLevelRoad(RestartLevel());
  CloseStuff();
}

Routine CoreController::RestartLevel() {
  co_await unloadLoadedScene();
  beginLevelLoad();
}

void CoreController::LoadNextLevel() {
  InventorySystem::instance->ClearInventory();
  takeOverLevelRoad(ToNextLevel());
  CloseStuff();
}

Routine CoreController::ToNextLevel() {
  co_await unloadLoadedScene();
  if (currentLevel < maxLevel) currentLevel += 1;  // the last level is played again
  beginLevelLoad();
}

void CoreController::BackToLevelSelector() {
  LeavePauseMenu();
  InventorySystem::instance->ClearInventory();
  takeOverLevelRoad(UnloadLevelToLevelSelector());
  CloseStuff();
  playIfSet(menuMusic);
}

Routine CoreController::UnloadLevelToLevelSelector() {
  co_await unloadLoadedScene();
  UIController::instance->ActivateLevelSelector();
}

void CoreController::BackToMainScreen() {
  LeavePauseMenu();
  InventorySystem::instance->ClearInventory();
  takeOverLevelRoad(UnloadLevel());
  CloseStuff();
}

Routine CoreController::UnloadLevel() {
  co_await unloadLoadedScene();
  playIfSet(menuMusic);
  UIController::instance->ActivateMainMenu();
  if (VolumeSystem::instance) VolumeSystem::instance->CreateAndSetAudio();
}

// ---------------------------------------------------------------- winning

// Progress only moves forward, one level per win at the frontier, and stops at maxLevel.
void CoreController::LevelComplete() {
  pauseAvalable = false;
  if (savedLevel != currentLevel) return;  // an earlier level was replayed
  int progress = currentLevel;
  if (currentLevel < maxLevel) {
    progress = currentLevel + 1;
    savedLevel = progress;
  }
  SaveSystem::instance->SetNewLevel(progress);
}

}  // namespace qp::game
