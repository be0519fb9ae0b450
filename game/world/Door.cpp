#include "game/world/Door.h"

#include "engine/appsupport/Log.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ScopeGuard.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Registry.h"
#include "game/ai/Basic_AI.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerInteraction.h"
#include "game/cat/PlayerMovement.h"
#include "game/core/CoreController.h"
#include "game/ui/ElementWindows.h"
#include "game/world/Room.h"

namespace qp::game {

namespace {

const char* flag(bool b) { return b ? "True" : "False"; }

// A component in text as the log shows it: its object's name and its type.
std::string text(const Component* c, const char* type) {
  return c ? c->object()->name() + " (" + type + ")" : std::string("null");
}

void playOn(AudioSource* source, const std::string& clip) {
  if (source && !clip.empty()) source->PlayOneShot(clip);
}

}  // namespace

void Door::onCreate() {
  InteractionElement::onCreate();
  myRoom = Ref<Room>(object()->getComponentInParent<Room>());
  spawnZone = Ref<SceneObject>(object()->child(0));
  if (open_mySide) open_mySide->setEnabled(false);
  if (open_fromBrotherSide) open_fromBrotherSide->setEnabled(false);
}

std::string Door::describe() const {
  return object()->name() + " " + text(brotherDoor.get(), "Door");
}

void Door::onTriggerStay(Collider& other) {
  if (brotherDoor && brotherDoor->isActiveAndEnabled()) InteractionElement::onTriggerStay(other);
}

void Door::ActivateElement() {
  if (PlayerMovement::instance && PlayerMovement::instance->active) OpenDoor();
}

void Door::OpenDoor() {
  PlayerMovement* movement = PlayerMovement::instance.get();
  Player* player = Player::instance.get();
  const bool stopAll = player && player->stopAllActions;
  const bool enemies = player && player->EnemiesInPlayerRoom();
  const bool immortal = player && player->immortal;
  Log::global().write(text(movement, "PlayerMovement") + " " + flag(stopAll) + " " + flag(enemies) + " " +
                      flag(immortal));
  if (!immortal && (!movement || stopAll || enemies)) return;
  Log::global().write(describe());
  if (CoreController::instance && CoreController::instance->gameOnPause) return;
  Log::global().write(describe());
  if (!brotherDoor) return;
  Log::global().write(describe());
  if (!inAction) {
    startRoutine(GetPlayerToBrotherDoor());
    inAction = true;
  }
}

Routine Door::GetPlayerToBrotherDoor() {
  Log::global().write(object()->name() + " Opened");
  windows::closePress();
  if (PlayerInteraction::instance) PlayerInteraction::instance->MakeVisualAction(true);
  if (PlayerMovement::instance) {
    PlayerMovement::instance->MakePlayerStop(true);
    PlayerMovement::instance->InteractionAnimations("Door");
  }
  co_await Seconds(0.2);

  DoorVisualControl(true);
  playOn(source.get(), openDoor);
  co_await Seconds(0.25);

  if (brotherDoor) playOn(brotherDoor->source.get(), closeDoor);
  if (PlayerMovement::instance) {
    PlayerMovement::instance->MakePlayerStop(false);
    if (brotherDoor) PlayerMovement::instance->SetNewRoomThrowDoor(brotherDoor->myRoom.get(), brotherDoor.get());
  }
  if (PlayerInteraction::instance) {
    PlayerInteraction::instance->MakeVisualAction(false);
    PlayerInteraction::instance->StopAction();
  }
  DoorVisualControl(false);
  inAction = false;
}

// Any number of residents may pass one door at once, each in its own routine, and the routine
// runs on the resident (Basic_AI::MoveToNextRoom), so switching the door off, which its room
// does and which a passage does once through, ends no passage halfway. A door that a passer
// found switched off goes off again when the last resident passing it is through.
Routine Door::GetAIToBrotherDoor(Ref<Basic_AI> ai, bool wasClosed) {
  Ref<Door> self(this);  // the routine may outlive the door's object
  ++residentsPassing;
  if (wasClosed) closedForResidents = true;
  bool through = false;
  ScopeGuard cutShort([self, ai, &through] {
    if (through) return;
    // Its owner was switched off or destroyed on the way: the resident is not left waiting at
    // the door for good, and the door does not count it any more.
    if (ai) {
      ai->bisy = false;
      ai->movementEnable = true;
    }
    self->residentThrough();
  });

  if (ai) ai->OpenDoor(false);
  co_await Seconds(0.3);

  DoorVisualControl(true);
  playOn(source.get(), openDoor);
  co_await Seconds(0.25);

  if (brotherDoor) playOn(brotherDoor->source.get(), closeDoor);
  if (ai && brotherDoor) {
    if (brotherDoor->spawnZone) ai->object()->setPosition(brotherDoor->spawnZone->position());
    ai->prevRoom = ai->currentRoom;
    ai->lastDoor = brotherDoor;
    ai->currentRoom = brotherDoor->myRoom;
    ai->doorsCount -= 1;
    ai->bisy = false;
    ai->movementCount = ai->doorsCount < 0 ? -2 : 0;
    ai->movementEnable = true;
  }
  through = true;
  residentThrough();
}

void Door::residentThrough() {
  if (--residentsPassing > 0) return;  // the open pictures stay while another one is in the doorway
  DoorVisualControl(false);
  if (closedForResidents) {
    closedForResidents = false;
    if (isAlive()) object()->setActive(false);
  }
}

void Door::DoorVisualControl(bool open) {
  if (open_mySide) open_mySide->setEnabled(open);
  if (brotherDoor && brotherDoor->open_fromBrotherSide) brotherDoor->open_fromBrotherSide->setEnabled(open);
}

void registerDoor(Registry& registry) {
  registry.component<Door, InteractionElement>("Door")
      .field("myRoom", &Door::myRoom)
      .field("spawnZone", &Door::spawnZone)
      .field("open_mySide", &Door::open_mySide)
      .field("open_fromBrotherSide", &Door::open_fromBrotherSide)
      .field("openDoor", &Door::openDoor)
      .field("closeDoor", &Door::closeDoor)
      .field("startRotation", &Door::startRotation)
      .field("brotherDoor", &Door::brotherDoor)
      .field("inAction", &Door::inAction)
      .method("OpenDoor", &Door::OpenDoor);
}

}  // namespace qp::game
