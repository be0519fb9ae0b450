/*
 * Tracks which enemies share the cat's room and starts the two endings, a catch or a win.
 * EnemiesInPlayerRoom rebuilds the enemy list before it looks, while RemoveEnemiesInPrevRoom works
 * on the list as it stands. Both endings stop the countdown first. Lose then hands over to the
 * catching enemy, and Win freezes the cat, completes the level and leaves the win screen to a
 * delayed routine.
 */
#include "game/cat/Player.h"

#include "engine/appsupport/Application.h"
#include "engine/appsupport/Log.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "game/ai/EnemyNPC_AI.h"
#include "game/cat/PlayerInteraction.h"
#include "game/cat/PlayerMovement.h"
#include "game/core/CoreController.h"
#include "game/core/TimerTillLose.h"
#include "game/ui/ElementWindows.h"
#include "game/ui/UIController.h"
#include "game/ui/VolumeSystem.h"
#include "game/ui/WindowUI.h"
#include "game/world/Door.h"
#include "game/world/Room.h"

namespace qp::game {

void Player::onCreate() {
  instance = Ref<Player>(this);
  refreshEnemies();
}

// The cat's sounds follow the overall volume.
void Player::onStart() {
  VolumeSystem* volumes = VolumeSystem::instance.get();
  if (!volumes) return;
  for (AudioSource* s : object()->getComponentsInChildren<AudioSource>()) volumes->audioList.emplace_back(s);
  // Comes after the loop so that the sources just added get the volume too.
  volumes->SetVolumeAllValue();
}

// Both Initialize methods return early once they have run, so a repeated call only makes this the
// current instance again.
void Player::Activate() {
  instance = Ref<Player>(this);
  if (auto* m = getComponent<PlayerMovement>()) m->Initialize();
  if (auto* i = getComponent<PlayerInteraction>()) i->Initialize();
}

void Player::refreshEnemies() {
  enemies.clear();
  for (EnemyNPC_AI* e : world()->findComponents<EnemyNPC_AI>()) enemies.emplace_back(e);
}

bool Player::inCatRoomAwakeAndCalm(const EnemyNPC_AI& e) const {
  const PlayerMovement* m = PlayerMovement::instance.get();
  // The check for a room comes before the comparison, since otherwise an enemy without a room
  // would match a cat without one.
  return m && e.currentRoom && e.currentRoom == m->currentRoom && !e.AmISleep() && !e.brokenElementDetected;
}

bool Player::EnemiesInPlayerRoom() {
  refreshEnemies();
  if (immortal) return false;
  for (auto& e : enemies)
    if (e && inCatRoomAwakeAndCalm(*e)) return true;
  return false;
}

// Works in two passes so that nobody moves unless everyone can. If one of three awake, calm
// enemies in the room has no lastDoor, suc becomes false and all three stay. With no such enemy in
// the room, suc stays true.
void Player::RemoveEnemiesInPrevRoom(bool& suc) {
  suc = true;
  for (auto& e : enemies) {
    if (e && inCatRoomAwakeAndCalm(*e) && !e->lastDoor) {
      suc = false;
      Log::global().write(e->object()->name() + " MoveToPrevRoom(): False");
    }
  }
  if (!suc) return;
  for (auto& e : enemies) {
    if (e && inCatRoomAwakeAndCalm(*e) && e->lastDoor) {
      Ref<EnemyNPC_AI> keep = e;
      keep->MoveToPrevRoom();
      Log::global().write(keep->object()->name() + " MoveToPrevRoom(): True");
    }
  }
}

void Player::Lose(EnemyNPC_AI* enemy) {
  if (TimerTillLose* countdown = TimerTillLose::instance.live()) countdown->done = true;
  windows::closePress();
  windows::closeProgress();
  // Set before AttackCat, so the attack already finds its catcher in place. A null enemy clears
  // the field and starts no attack.
  catcher = Ref<EnemyNPC_AI>(enemy);
  if (enemy) enemy->AttackCat();
}

void Player::Win() {
  if (TimerTillLose* countdown = TimerTillLose::instance.live()) countdown->done = true;
  // Must come before the freeze: this deactivates the current element, whereas a frozen cat's
  // element is merely forgotten by PlayerInteraction::onFrame.
  if (PlayerMovement::instance) PlayerMovement::instance->Win();
  stopAllActions = true;
  if (CoreController::instance) CoreController::instance->LevelComplete();
  if (UIController::instance && UIController::instance->gameplayMenu) UIController::instance->gameplayMenu->setActive(false);
  startRoutine(WinRoutine());
}

Routine Player::WinRoutine() {
  co_await Seconds(2);
  UIController* ui = UIController::instance.get();
  if (ui) {
    ui->FreeCameraWindow(false);
    // Hidden a second time because a finger lifted from free panning during the wait can have
    // shown it again.
    if (ui->gameplayMenu) ui->gameplayMenu->setActive(false);
  }
  win = true;
  if (ui) {
    ui->WinMenu(true);
    Application::global().setCursorVisible(true);
    Application::global().setCursorLocked(false);
  }
}

void registerPlayer(Registry& registry) {
  registry.component<Player>("Player")
      .field("immortal", &Player::immortal)
      .field("catcher", &Player::catcher)
      .field("stopAllActions", &Player::stopAllActions)
      .field("win", &Player::win)
      .method("Activate", &Player::Activate)
      .method("Win", &Player::Win);
}

}  // namespace qp::game
