// The game controller's creation, start-up, pause, first-play guidance, revive invulnerability
// and small operations. The level road (start, load, leave, reload, win) is in
// CoreControllerLevels.cpp.
#include "game/core/CoreController.h"

#include <charconv>
#include <cstdio>

#include "engine/appsupport/Application.h"
#include "engine/appsupport/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Registry.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/FreeScroller.h"
#include "game/cat/PawButton.h"
#include "game/cat/Player.h"
#include "game/core/PreferenceKeys.h"
#include "game/core/SaveSystem.h"
#include "game/ui/UIController.h"
#include "game/ui/VolumeSystem.h"
#include "game/world/InventorySystem.h"

namespace qp::game {

namespace {

constexpr double kPauseTimeScale = 0.001;  // not 0: scaled timers and animations crawl on
constexpr double kImmortalSeconds = 5;
constexpr int kTargetFrameRate = 300;

std::string shortNumber(float v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

}  // namespace

// ---------------------------------------------------------------- creation and start-up

void CoreController::onCreate() {
  // Ordinary log lines are still written everywhere, and dropped from here on.
  Log::global().setEnabled(false);
  source = Ref<AudioSource>(getComponent<AudioSource>());
  instance = Ref<CoreController>(this);
  focusListener_ = Application::global().addFocusListener([this](bool hasFocus) {
    if (!hasFocus) PauseOnFocusLoss();
  });
}

// A player who switches away finds the level paused on return, as if the pause button had been
// pressed; nothing happens in the menus or when the game is paused already.
void CoreController::PauseOnFocusLoss() {
  if (!pauseAvalable || gameOnPause) return;
  pauseRequired = false;
  Pause();
}

void CoreController::onStart() {
  // 1. The start menu's privacy toggle. A scene without it keeps whatever the field held.
  if (SceneObject* toggleObject = world()->find("Toggle")) {
    if (auto* toggle = toggleObject->getComponent<Toggle>()) privacyPolicyToggle = Ref<Toggle>(toggle);
    if (auto* rt = toggleObject->getComponent<RectTransform>()) {
      initialPosition = {rt->anchoredPosition.x, rt->anchoredPosition.y, 0};
      char line[64];
      std::snprintf(line, sizeof line, "(%.2f, %.2f)", rt->anchoredPosition.x, rt->anchoredPosition.y);
      Log::global().write(line);
    }
  }

  // 2. The first run starts the privacy choice afresh.
  PreferenceStore& prefs = preferences();
  if (!prefs.hasKey(prefkeys::kIsGameInstalled)) {
    prefs.deleteKey(PREFS_KEY);
    prefs.setInt(prefkeys::kIsGameInstalled, 1);
    Log::global().write("is_game_installed");
  } else {
    Log::global().write("no_first_open");
  }

  // 3. Restore the privacy toggle; 0 leaves it as the scene set it.
  if (prefs.hasKey(PREFS_KEY)) {
    if (prefs.getInt(PREFS_KEY) == 1 && privacyPolicyToggle) privacyPolicyToggle->setIsOn(true);
    Log::global().write("exist PREFS_KEY");
  } else {
    prefs.setInt(PREFS_KEY, 0);
  }

  // 4, 5.
  Application::global().setTargetFrameRate(kTargetFrameRate);
  GetCurrentLevelFromSaveSystem();
}

void CoreController::onDestroy() {
  Application::global().removeFocusListener(focusListener_);
  source.reset();
  loadedScene.reset();
  levelLoad = {};
}

void CoreController::GetCurrentLevelFromSaveSystem() { savedLevel = SaveSystem::instance->saveData.levelProgress; }

// ---------------------------------------------------------------- pause

void CoreController::Pause() {
  pauseRequired = !pauseRequired;
  if (pauseRequired) SetAndOpenPause();
  else resume();
}

void CoreController::PauseControl() {
  if (!pauseAvalable || !pauseRequired) return;
  if (!gameOnPause) SetAndOpenPause();
  else resume();
}

void CoreController::SetAndOpenPause() {
  UIController::instance->OpenPauseMenu();
  world()->time().timeScale = kPauseTimeScale;
  Application::global().setCursorVisible(true);
  recentreJoystick();
  Application::global().setCursorLocked(false);
  if (VolumeSystem::instance) VolumeSystem::instance->AudioOnPause();
  gameOnPause = true;
}

// Sounds that the pause stopped stay stopped; each plays again when its owner next plays it.
void CoreController::resume() {
  if (VolumeSystem::instance) {
    VolumeSystem::instance->SetVolumeAllValue();
    VolumeSystem::instance->SetMusicValue();
  }
  UIController::instance->ClosePauseMenu();
  world()->time().timeScale = 1;
  gameOnPause = false;
}

void CoreController::LeavePauseMenu() {
  UIController::instance->ClosePauseMenu();
  world()->time().timeScale = 1;
  pauseAvalable = false;
  gameOnPause = false;
}

// After a pause or a level start the joystick reports no input until it is touched again.
void CoreController::recentreJoystick() {
  if (!PawButton::instance || !PawButton::instance->joystick) return;
  Joystick* joystick = PawButton::instance->joystick.get();
  SceneObject* handle = joystick->object()->child(0);
  if (!handle) return;
  handle->setLocalPosition({0, 0, 0});
  joystick->Reset();
  Log::global().write(shortNumber(joystick->Horizontal()) + "  " + shortNumber(joystick->Vertical()));
}

// ---------------------------------------------------------------- windows and end screens

void CoreController::CloseStuff() {
  UIController& ui = *UIController::instance;
  if (ui.pressAction) ui.pressAction->CloseWindow();
  if (ui.progressAction) ui.progressAction->CloseWindow();
  if (ui.componentRequired) ui.componentRequired->CloseWindow();
  ui.FreeCameraWindow(false);
  ui.LoseMenu(false);
  ui.LoseMenuTimeIsOver(false);
  ui.LoseMenuAd(false);
  ui.WinMenu(false);
  FreeScroller::freeCameraActive = false;
}

void CoreController::LevelMenu() {
  InventorySystem::instance->ClearInventory();
  UIController::instance->ActivateLevelSelector();
  CloseStuff();
}

void CoreController::StartMenu() {
  InventorySystem::instance->ClearInventory();
  CloseStuff();
}

// ---------------------------------------------------------------- guidance and revive

void CoreController::OpemNoviceGuidanceInterface() {
  preferences().setInt(prefkeys::kFirstEnter, 1);
  world()->time().timeScale = 0;
  if (NoviceGuidanceInterface) NoviceGuidanceInterface->setActive(true);
}

void CoreController::MakePlayerImmortal() {
  if (Player::instance) {
    Log::global().write("猫无敌了");
    Player::instance->immortal = true;
  }
  startRoutine(MakePlayerNormal());
}

// Real time: the invulnerability also runs out while the game is paused.
Routine CoreController::MakePlayerNormal() {
  co_await RealSeconds(kImmortalSeconds);
  if (Player::instance) {
    Log::global().write("猫没无敌了");
    Player::instance->immortal = false;
  }
}

// ---------------------------------------------------------------- small operations

void CoreController::Exit() { Application::global().quit(); }

void CoreController::PlaySound(const std::string& clip) {
  if (clip.empty() || !source) return;
  source->clip = clip;
  source->Play();
}

void registerCoreController(Registry& registry) {
  registry.component<CoreController>("CoreController")
      .field("pauseAvalable", &CoreController::pauseAvalable)
      .field("gameOnPause", &CoreController::gameOnPause)
      .field("maxLevel", &CoreController::maxLevel)
      .field("currentLevel", &CoreController::currentLevel)
      .field("privacyPolicyToggle", &CoreController::privacyPolicyToggle)
      .field("NoviceGuidanceInterface", &CoreController::NoviceGuidanceInterface)
      .field("menuMusic", &CoreController::menuMusic)
      .field("newLevel", &CoreController::newLevel)
      .field("pause", &CoreController::pause)
      .field("pauseRequired", &CoreController::pauseRequired)
      .field("shakeAmount", &CoreController::shakeAmount)
      .field("shakeDuration", &CoreController::shakeDuration)
      .field("Addtime", &CoreController::Addtime)
      .method("StartGame", &CoreController::StartGame)
      .method("LevelComplete", &CoreController::LevelComplete)
      .method("Pause", &CoreController::Pause)
      .method("PauseControl", &CoreController::PauseControl)
      .method("SetAndOpenPause", &CoreController::SetAndOpenPause)
      .method("LeavePauseMenu", &CoreController::LeavePauseMenu)
      .method("RestartGame", &CoreController::RestartGame)
      .method("BackToLevelSelector", &CoreController::BackToLevelSelector)
      .method("BackToMainScreen", &CoreController::BackToMainScreen)
      .method("LoadNextLevel", &CoreController::LoadNextLevel)
      .method("LevelMenu", &CoreController::LevelMenu)
      .method("StartMenu", &CoreController::StartMenu)
      .method("CloseStuff", &CoreController::CloseStuff)
      .method("Exit", &CoreController::Exit)
      .method("MakePlayerImmortal", &CoreController::MakePlayerImmortal)
      .method("OpemNoviceGuidanceInterface", &CoreController::OpemNoviceGuidanceInterface)
      .method("PlaySound", &CoreController::PlaySound)
      .method("GetCurrentLevelFromSaveSystem", &CoreController::GetCurrentLevelFromSaveSystem)
      .method("PauseToShowAd", &CoreController::PauseToShowAd)
      .method("RestartGameFromAd", &CoreController::RestartGameFromAd)
      .method("NewGame", &CoreController::NewGame);
}

}  // namespace qp::game
