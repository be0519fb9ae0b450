/*
 * Switches the game's screens by activating and deactivating scene objects. The Activate methods
 * move between the start menu, the level selector and play, while the lose, advert and win methods
 * take a flag: opening one also closes the floating windows, and closing it mainly hides the
 * screen. Sounds and the advert pause go through the CoreController, and the free camera is
 * stopped through the CameraController; each of these steps is skipped while its controller does
 * not exist. No current screen is stored, so each method must itself hide whatever should give
 * way.
 */
#include "game/ui/UIController.h"

#include "engine/appsupport/Application.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "game/camera/CameraController.h"
#include "game/camera/FreeScroller.h"
#include "game/cat/PawButton.h"
#include "game/core/CoreController.h"
#include "game/ui/Menu.h"
#include "game/ui/VolumeSystem.h"

namespace qp::game {

namespace {

// Screens are scene content; one that the scene left unset is skipped rather than crashed on.
void show(const Ref<SceneObject>& screen, bool on) {
  if (screen) screen->setActive(on);
}

// Takes a plain pointer so that callers can pass the result of live(), which is null when there is
// no window to close.
void close(WindowUI* window) {
  if (window) window->CloseWindow();
}

// The win screen hides its next-level control on the last level.
constexpr int kLastLevelIndex = 15;

}  // namespace

// The end screens close the floating windows in this order; the menu switches use their own.
void UIController::closeFloatingWindows() {
  close(componentRequired.live());
  close(pressAction.live());
  close(progressAction.live());
}

// Leaves the pause and end screens as they are; they have to be closed by their own methods.
void UIController::ActivateGameplayMenu() {
  show(startMenu, false);
  show(levelSelectorMenu, false);
  show(gameplayMenu, true);
}

// The level selector is not hidden here, so a caller coming from it has to deal with it
// separately.
void UIController::ActivateMainMenu() {
  show(startMenu, true);
  close(pressAction.live());
  close(componentRequired.live());
  close(progressAction.live());
  show(gameplayMenu, false);
}

void UIController::ActivateLevelSelector() {
  // Shown before the lookup below, which passes over inactive objects, as does SetLevelData when
  // it collects the level buttons. The start menu stays as it is: the selector, being shown last,
  // takes the keys from it.
  show(levelSelectorMenu, true);
  // The level buttons show the stored progress: a level won since the last visit is open now.
  if (levelSelectorMenu)
    if (Menu* menu = levelSelectorMenu->getComponentInChildren<Menu>()) menu->SetLevelData();
  close(pressAction.live());
  close(componentRequired.live());
  close(progressAction.live());
  show(gameplayMenu, false);
}

// Changes screens only and leaves the time scale alone. Any free camera view ends here as well,
// through FreeCameraWindow.
void UIController::OpenPauseMenu() {
  show(androidBackToGameButton, true);
  show(pauseMenu, true);
  show(gameplayMenu, false);
  FreeCameraWindow(false);
}

// Not a full mirror of OpenPauseMenu: the free camera window stays closed and
// androidBackToGameButton keeps its state.
void UIController::ClosePauseMenu() {
  show(pauseMenu, false);
  show(gameplayMenu, true);
}

// The two directions differ: closing also stops the free camera, while opening only shows the
// window and leaves starting the camera to others.
void UIController::FreeCameraWindow(bool enable) {
  if (!enable && CameraController::instance) CameraController::instance->StopFreeCamera();
  show(freeCameraWindow, enable);
}

// The sound and the closing of windows belong to opening only, so LoseMenu(false) is silent.
void UIController::LoseMenu(bool open) {
  show(loseMenu, open);
  if (!open) return;
  closeFloatingWindows();
  playSound(loseSound);
}

// Has no early return, unlike the other end screens, because the joystick must be handled both
// ways: hidden while the screen is open and shown again when it closes.
void UIController::LoseMenuTimeIsOver(bool open) {
  show(loseMenuTimeIsOver, open);
  if (open) {
    closeFloatingWindows();
    playSound(loseSound);
  }
  if (PawButton::instance && PawButton::instance->joystick && PawButton::instance->joystick->object())
    PawButton::instance->joystick->object()->setActive(!open);
}

// Shares the loseMenuAd screen with AddTimeMenuAd, so passing false to either one closes it. Each
// sets all six parts on opening, since the other may have left them in the opposite state. This
// form shows everything but the countdown button.
void UIController::LoseMenuAd(bool open) {
  show(loseMenuAd, open);
  if (!open) return;
  closeFloatingWindows();
  show(AdBtn, true);
  show(AdHomeBtn, true);
  show(AdRestartBtn, true);
  show(AdCountDownBtn, false);
  show(AdGameOver, true);
  show(AdTips, true);
}

// The other form of the same screen: of the six parts, only the countdown button is shown. No lose
// sound is played in either form.
void UIController::AddTimeMenuAd(bool open) {
  show(loseMenuAd, open);
  if (!open) return;
  closeFloatingWindows();
  show(AdBtn, false);
  show(AdHomeBtn, false);
  show(AdRestartBtn, false);
  show(AdCountDownBtn, true);
  show(AdGameOver, false);
  show(AdTips, false);
}

// Stand-in until the adverts exist: the steps of the advert screen's revive pause, in its
// order. The time scale is the pause's 0.001, not 0, so that scaled timers crawl on.
void UIController::ReviveBeforeLose() {
  if (CoreController::instance) CoreController::instance->PauseToShowAd(true);
}

void UIController::ResetAdBtn() { ReviveBeforeLose(); }

void UIController::WinMenu(bool open) {
  show(winMenu, open);
  if (!open) return;
  // Set on every opening, so the control comes back after the last level: level 14 shows it, level
  // 15 hides it. Without a CoreController it keeps its earlier state.
  if (CoreController::instance) show(secondLevelButton, CoreController::instance->currentLevel != kLastLevelIndex);
  closeFloatingWindows();
  // The flag is static, so it can be cleared without finding a scroller.
  FreeScroller::freeCameraActive = false;
  playSound(winSound);
}

void UIController::playSound(const std::string& clip) {
  if (CoreController::instance) CoreController::instance->PlaySound(clip);
}

// Scans the table in order, so the first of two entries with the same name wins. An unknown name
// gives an empty string, which callers must expect.
std::string UIController::GetInventorySprite(const std::string& name) const {
  for (const auto& entry : spriteInventory)
    if (entry.name == name) return entry.sprite;
  return {};
}

// Sets normal speed outright instead of restoring an earlier scale, so any other slowdown or pause
// by time scale ends here too.
void UIController::ExitNoviceGuidanceInterface() {
  world()->time().timeScale = 1;
  show(NoviceGuidanceInterface, false);
}

// The two sound fields are also marked as naming sound files of the content.
void registerUIController(Registry& registry) {
  registry.component<UIController>("UIController")
      .field("startMenu", &UIController::startMenu)
      .field("levelSelectorMenu", &UIController::levelSelectorMenu)
      .field("androidBackToGameButton", &UIController::androidBackToGameButton)
      .field("gameplayMenu", &UIController::gameplayMenu)
      .field("componentRequired", &UIController::componentRequired)
      .field("pressAction", &UIController::pressAction)
      .field("progressAction", &UIController::progressAction)
      .field("freeCameraWindow", &UIController::freeCameraWindow)
      .field("loseMenuTimeIsOver", &UIController::loseMenuTimeIsOver)
      .field("loseMenu", &UIController::loseMenu)
      .field("winMenu", &UIController::winMenu)
      .field("winSound", &UIController::winSound).names(ContentFile::Sound)
      .field("loseSound", &UIController::loseSound).names(ContentFile::Sound)
      .field("inventoryContent", &UIController::inventoryContent)
      .field("firstHidden", &UIController::firstHidden)
      .field("pauseMenu", &UIController::pauseMenu)
      .field("promptMenu", &UIController::promptMenu)
      .field("spriteInventory", &UIController::spriteInventory)
      .field("secondLevelButton", &UIController::secondLevelButton)
      .field("loseMenuAd", &UIController::loseMenuAd)
      .field("AdBtn", &UIController::AdBtn)
      .field("AdHomeBtn", &UIController::AdHomeBtn)
      .field("AdRestartBtn", &UIController::AdRestartBtn)
      .field("AdCountDownBtn", &UIController::AdCountDownBtn)
      .field("AdGameOver", &UIController::AdGameOver)
      .field("AdTips", &UIController::AdTips)
      .field("NoviceGuidanceInterface", &UIController::NoviceGuidanceInterface)
      .method("ActivateGameplayMenu", &UIController::ActivateGameplayMenu)
      .method("ActivateMainMenu", &UIController::ActivateMainMenu)
      .method("ActivateLevelSelector", &UIController::ActivateLevelSelector)
      .method("OpenPauseMenu", &UIController::OpenPauseMenu)
      .method("ClosePauseMenu", &UIController::ClosePauseMenu)
      .method("FreeCameraWindow", &UIController::FreeCameraWindow)
      .method("LoseMenu", &UIController::LoseMenu)
      .method("LoseMenuTimeIsOver", &UIController::LoseMenuTimeIsOver)
      .method("LoseMenuAd", &UIController::LoseMenuAd)
      .method("AddTimeMenuAd", &UIController::AddTimeMenuAd)
      .method("ReviveBeforeLose", &UIController::ReviveBeforeLose)
      .method("ResetAdBtn", &UIController::ResetAdBtn)
      .method("WinMenu", &UIController::WinMenu)
      .method("ExitNoviceGuidanceInterface", &UIController::ExitNoviceGuidanceInterface);
}

}  // namespace qp::game
