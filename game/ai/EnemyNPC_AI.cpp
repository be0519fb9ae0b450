// The enemy resident's start-up, its watch for the cat, sleep, being pushed back through a door
// after a revive, and the small routine helpers.
#include "game/ai/EnemyNPC_AI.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/scene/Registry.h"
#include "game/ai/AI_InteractionElement.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerMovement.h"
#include "game/world/Door.h"
#include "game/world/Room.h"

namespace qp::game {

void EnemyNPC_AI::onStart() {
  Basic_AI::onStart();
  catSave = catSaveTimer;
}

void EnemyNPC_AI::onFrame() {
  Basic_AI::onFrame();
  ControlOfCatRoomPosition();
}

// ---------------------------------------------------------------- the watch

// The grace time runs down only while the resident is awake, moving (not stopped, not angry,
// not in a door passage) and shares its room with the visible cat. It is refilled whenever the
// cat leaves the room or hides, and not while the resident cannot watch.
void EnemyNPC_AI::ControlOfCatRoomPosition() {
  if (AmISleep()) return;
  Player* player = Player::instance.live();
  if (!player || !movementEnable) return;
  // The cat is caught, has won or has run out of time: every watching enemy stands still.
  if (player->isActiveAndEnabled() && player->stopAllActions) {
    movementEnable = false;
    currentSpeed = 0;
    return;
  }
  if (bisy) return;
  if (!player->catcher) {
    const PlayerMovement* cat = PlayerMovement::instance.live();
    if (cat && cat->currentRoom && cat->currentRoom == currentRoom && !cat->fullStealth) {
      // An immortal cat cannot be caught, also when the grace time ran out before (the
      // catcher's own after a revive).
      if (!player->immortal) {
        catSave -= static_cast<float>(time().deltaTime);
        if (catSave <= 0) player->Lose(this);
      }
    } else {
      catSave = catSaveTimer;
    }
  } else if (player->catcher.get() != this) {
    movementEnable = false;
    currentSpeed = 0;
  }
}

// ---------------------------------------------------------------- sleep

void EnemyNPC_AI::PlaySpecificAnimation(const std::string& animationName) {
  Basic_AI::PlaySpecificAnimation(animationName);
  imSleep = animationName == "Sleep";
}

// A point that hides the cat from the resident, or the "Sleep" state played by any point.
bool EnemyNPC_AI::AmISleep() const {
  if (currentElement && !currentElement->canSeeCatOnAction) return true;
  return imSleep;
}

// ---------------------------------------------------------------- ending and pushing back

void EnemyNPC_AI::EndInteractionImmidiadly() {
  if (brokenElementDetected) {
    stopAllRoutines();
    brokenElementDetected = false;
    PlaySpecificAnimation("Movement_Normal");
  }
  Basic_AI::EndInteractionImmidiadly();
}

// The action index stays: the resident plans its way to the same action again from the room
// it was pushed into.
bool EnemyNPC_AI::MoveToPrevRoom() {
  if (!prevRoom) return false;
  Door* back = lastDoor ? lastDoor->brotherDoor.live() : nullptr;
  if (!back) return false;
  if (back->spawnZone) object()->setPosition(back->spawnZone->position());
  prevRoom = currentRoom;
  currentRoom = back->myRoom;
  lastDoor = Ref<Door>(back);
  movementCount = 0;
  calculations = false;
  inAction = false;
  ResetActionWithFindInActions();
  return true;
}

void EnemyNPC_AI::SetBackAction() {
  movementCount = 0;
  calculations = false;
  inAction = false;
  ResetActionWithFindInActions();
}

void EnemyNPC_AI::ResetActionWithFindInActions() { EndInteractionImmidiadly(); }

Room* EnemyNPC_AI::NextStepRoom() {
  Room* here = currentRoom.get();
  if (interaction < 0 || interaction >= static_cast<int>(actions.size()) || !actions[interaction] || !here) return here;
  newDirectionDoors.clear();
  Room* there = actions[interaction]->room.get();
  if (here != there) {
    Door* first = here->doors.empty() ? nullptr : here->doors.front().get();
    here->CalculateDoorDirections(here, there, first, newDirectionDoors);
  }
  if (newDirectionDoors.empty()) return here;
  Door* next = newDirectionDoors.back().get();
  return next && next->brotherDoor ? next->brotherDoor->myRoom.get() : here;
}

void EnemyNPC_AI::playOwnSound(const std::string& clip) {
  if (AudioSource* source = getComponent<AudioSource>(); source && !clip.empty()) source->PlayOneShot(clip);
}

Routine EnemyNPC_AI::DisableMovement() {
  movementEnable = false;
  currentSpeed = 0;
  co_await Seconds(3);
  movementEnable = true;
}

void registerEnemyNPCAI(Registry& registry) {
  registry.component<EnemyNPC_AI, Basic_AI>("EnemyNPC_AI")
      .field("catAnimPos", &EnemyNPC_AI::catAnimPos)
      .field("catSaveTimer", &EnemyNPC_AI::catSaveTimer)
      .field("catSave", &EnemyNPC_AI::catSave)
      .field("deathBlow_y", &EnemyNPC_AI::deathBlow_y)
      .field("angerTimer", &EnemyNPC_AI::angerTimer)
      .field("catAttackTimer", &EnemyNPC_AI::catAttackTimer)
      .field("angerSound", &EnemyNPC_AI::angerSound).names(ContentFile::Sound)
      .field("catchSound", &EnemyNPC_AI::catchSound).names(ContentFile::Sound)
      .field("brokenElementDetected", &EnemyNPC_AI::brokenElementDetected)
      .field("angerCount", &EnemyNPC_AI::angerCount)
      .method("SetBackAction", &EnemyNPC_AI::SetBackAction)
      .method("ResetActionWithFindInActions", &EnemyNPC_AI::ResetActionWithFindInActions)
      .method("DisableMovement", &EnemyNPC_AI::StartDisableMovement)
      .method("RestoreEnemyMoveEnable", &EnemyNPC_AI::RestoreEnemyMoveEnable);
}

}  // namespace qp::game
