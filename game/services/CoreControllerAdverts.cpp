// The game controller's side of the rewarded adverts: the advert screen's pause and the revive.
// (The rest of CoreController is game/core.)
#include "engine/appsupport/Application.h"
#include "engine/core/World.h"
#include "game/ai/EnemyNPC_AI.h"
#include "game/camera/FreeScroller.h"
#include "game/cat/PawButton.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerMovement.h"
#include "game/core/CoreController.h"
#include "game/ui/UIController.h"
#include "game/ui/VolumeSystem.h"

namespace qp::game {

namespace {
constexpr double kAdvertTimeScale = 0.001;  // not 0: scaled timers crawl on behind the advert
}

void CoreController::PauseToShowAd(bool pause) {
  UIController* ui = UIController::instance.get();
  if (pause) {
    world()->time().timeScale = kAdvertTimeScale;
    Application::global().setCursorVisible(true);
    if (ui) {
      if (Addtime) ui->AddTimeMenuAd(true);
      else ui->LoseMenuAd(true);
      if (ui->gameplayMenu) ui->gameplayMenu->setActive(false);
    }
    Application::global().setCursorLocked(false);
    if (VolumeSystem::instance) VolumeSystem::instance->AudioOnPause();
    gameOnPause = true;
    return;
  }
  if (VolumeSystem::instance) {
    VolumeSystem::instance->SetVolumeAllValue();
    VolumeSystem::instance->SetMusicValue();
  }
  if (ui) {
    if (Addtime) ui->AddTimeMenuAd(false);
    else ui->LoseMenuAd(false);
  }
  // The camera's follow of the cat (which also shows the joystick) comes with the camera's
  // SetTarget; until it exists the camera keeps what it follows.
  if (ui && ui->gameplayMenu) ui->gameplayMenu->setActive(true);
  world()->time().timeScale = 1;
  gameOnPause = false;
  if (PawButton::instance) recentreJoystick();
  if (Addtime) return;
  if (Player::instance) Player::instance->catcher = {};
  // The enemies the catch froze move again. A resident in an outburst or in a door passage
  // holds its own movement and hands it back when that ends (the catch never froze it); taking
  // it here would set its walk going against the outburst, which is then never finished nor
  // counted, or against the passage, which it could start a second time.
  for (EnemyNPC_AI* enemy : world()->findComponents<EnemyNPC_AI>())
    if (!enemy->InAngerCantSee() && !enemy->bisy) enemy->movementEnable = true;
}

void CoreController::RestartGameFromAd() {
  MakePlayerImmortal();
  PauseToShowAd(false);
  if (PlayerMovement::instance) PlayerMovement::instance->MoveToPrevRoom();
  CloseStuff();
  FreeScroller::freeCameraActive = true;
}

}  // namespace qp::game
