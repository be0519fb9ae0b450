/*
 * Carries out what a level step does to the world and answers whether it has finished. Commands
 * act behind a private latch on their first evaluation, then report done from a countdown or from
 * the resident's state. Conditions read the present state of residents, objects and the cat, so an
 * answer that is not latched can turn back to false. The cat and the camera are reached through
 * their live instances, which can be missing. The describe functions give the content's fields
 * their names and leave latches out.
 */
#include "game/script/StepKinds.h"

#include <algorithm>

#include "engine/scene/FieldTraits.h"
#include "game/ai/AI_InteractionElement.h"
#include "game/ai/Basic_AI.h"
#include "game/ai/EnemyNPC_AI.h"
#include "game/camera/CameraController.h"
#include "game/camera/FreeScroller.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerMovement.h"
#include "game/core/TimerTillLose.h"
#include "game/world/Destruction.h"
#include "game/world/InventoryAction.h"
#include "game/world/Room.h"

namespace qp::game {

namespace {

// The cat's object is named "Player"; the camera and the countdown treat it apart.
constexpr const char* kCatName = "Player";

// Null both without a live cat and when the cat has no current room. Callers test for that before
// comparing, so "no room" does not count as a match.
Room* catRoom() {
  PlayerMovement* cat = PlayerMovement::instance.live();
  return cat ? cat->currentRoom.get() : nullptr;
}

// A list entry the content left empty (null) is skipped: it names nothing to wait for. An entry
// that pointed at something since destroyed still has its last state to read.
template <class T, class Pred>
bool allSetHold(const std::vector<Ref<T>>& list, Pred holds) {
  // An empty list gives true, which is what makes an unfilled record report done. The isSet test
  // must come first, because it keeps an empty entry from being dereferenced.
  return std::all_of(list.begin(), list.end(), [&](const Ref<T>& r) { return !r.isSet() || holds(*r); });
}

}  // namespace

// ---------------------------------------------------------------- entry settings

void EnableSomeRooms::ActivateRooms(const std::vector<Room*>& rooms) {
  if (rooms.empty() || roomsToEnable.empty()) return;
  for (Room* room : rooms) {
    for (const Ref<Room>& listed : roomsToEnable) {
      // A null room would equal an empty entry by pointer. The second test rejects that pair, so
      // room is not null when it is used below.
      if (listed.get() != room || !listed) continue;
      room->InitializeRoom();
      room->MakeRoomActive();
      // One match is enough: a room listed twice is still opened once for its place in `rooms`.
      break;
    }
  }
}

void TeleportPlayerToDifferentRoom::Teleport() const {
  Player* player = Player::instance.live();
  if (!room || !point || !player) return;
  SceneObject* cat = player->object();
  const Vec3 to = point->position();
  // Only x and y come from the point; the cat keeps its own depth. A cat at z = -1 sent to a point
  // at (4, 2, 9) lands at (4, 2, -1).
  cat->setPosition({to.x, to.y, cat->position().z});
  if (PlayerMovement* movement = PlayerMovement::instance.live()) movement->SetStartRoom(room.get());
}

// ---------------------------------------------------------------- commands

bool CameraFollow::SetCameraTarget(float delta) {
  // This test runs on every call, ahead of the hold, so a target that no longer tests true ends
  // the hold early.
  if (!target) return true;
  if (!activate) {
    const bool onCat = target->name() == kCatName;
    // Free scrolling is allowed only when the camera goes back to the cat.
    FreeScroller::freeCameraActive = onCat;
    // The countdown stands still while the camera shows anything but the cat.
    if (TimerTillLose* countdown = TimerTillLose::instance.live()) countdown->done = !onCat;
    if (CameraController* camera = CameraController::instance.live()) {
      camera->SetTarget(target.get());
      camera->SetSmooth(smooth);
    }
    activate = true;
  }
  // The call that moves the camera already counts towards the hold. With timer 0.05 and delta 0.02
  // the timer goes 0.03, 0.01, -0.01, so the third call reports done; a timer of 0 is done on the
  // first.
  timer -= delta;
  return timer <= 0;
}

bool SpecificObjectActivation::Action(float delta) {
  if (obj.empty()) return true;
  if (!active) {
    for (const Ref<SceneObject>& o : obj)
      if (o) o->setActive(objAct);
    active = true;
  }
  // The timer starts at 0 and is not a described field, so with a positive delta the call that
  // switches the objects also reports done.
  timer -= delta;
  return timer <= 0;
}

bool SpecificObjectDeactivation::Action(float delta) {
  // Must be set before the base call, which reads objAct when it switches the objects on the first
  // evaluation.
  objAct = false;
  return SpecificObjectActivation::Action(delta);
}

void SpecificObjectPosition::SetPos() {
  if (done) return;
  // Pairs are applied in list order and each reads positions as they are by then. If A moves to B
  // and a later pair moves C to A, C ends up at B's position. A half-filled pair is skipped.
  for (const ObjectsPos& pair : objs)
    if (pair.from && pair.to) pair.from->setPosition(pair.to->position());
  done = true;
}

bool ChangeAIAction::SetAIAction() {
  if (!ai) return true;
  if (!activate) {
    // The running interaction is ended before its list is replaced, and the next action is asked
    // for only once the new list is in place.
    ai->EndInteractionImmidiadly();
    ai->SetNewActionArray(newActions, actionsLoop);
    ai->SetNextAction(true);
    // A walking speed goes only with a positive animation speed.
    if (animationSpeed > 0) {
      // A movementSpeed of 2 with an animationSpeed of 0 changes neither speed.
      ai->maxSpeed = animationSpeed;
      if (movementSpeed > 0) ai->movementSpeed = movementSpeed;
    }
    activate = true;
  }
  // Without the wait the command is done on its first call. With it, the resident is asked again
  // on each evaluation.
  return waitUntilActionListDone ? ai->InteractionsComplete() : true;
}

bool ChangeAIAction::CheckAIAction() {
  if (!ai || check) return true;
  // Compares the whole lists, so length and order must match too. Once both tests have passed,
  // `check` keeps the answer true even if the resident is later given another routine.
  if (ai->actions != newActions) return false;
  if (waitUntilActionListDone && !ai->InteractionsComplete()) return false;
  check = true;
  return true;
}

// ---------------------------------------------------------------- conditions

bool WaitForAIToCompleteArrayOfActions::CheckOnComplete() const {
  return allSetHold(required, [](const AI_InteractionElement& p) { return p.completeAtLeastOnce; });
}

bool WaitTillAIStartSpecificAction::CheckAction() const {
  // Uses isSet, not a test for a live object, so a record whose resident or point was destroyed
  // does not turn into an empty one and pass.
  if (!ai.isSet() || !actionRequired.isSet()) return true;
  return ai->currentElement.get() == actionRequired.get();
}

bool AIAngerCount::Count() const {
  if (requiredCount <= 0 || !ai.isSet()) return true;
  // With a required count of 3, an anger count of 2 still waits, while 3 or more passes.
  return ai->angerCount >= requiredCount;
}

bool BreakObjectsAwait::CheckDestruction() const {
  return allSetHold(breakRequired, [](const Destruction& d) { return d.IsBroken(); });
}

bool RepareBrokenObjectsAwait::CheckRepairs() const {
  // Both halves are needed: an object for which IsBroken() is false does not count as repaired
  // merely because its `broken` field is false.
  return allSetHold(repareRequired, [](const Destruction& d) { return d.IsBroken() && !d.broken; });
}

bool PlayerFullStealthAwait::CheckStealth() const {
  if (!stealthAwait) return true;
  PlayerMovement* cat = PlayerMovement::instance.live();
  // Without a live cat the answer is false, so the step goes on waiting.
  return cat && cat->fullStealth;
}

bool EnterSpecificRoom::CheckRoom() const {
  if (!requiredRoom.isSet()) return true;
  Room* room = catRoom();
  return room && room == requiredRoom.get();
}

bool EnterSpecificRoomPool::CheckRoom() const {
  if (requiredRoom.empty()) return true;
  Room* room = catRoom();
  // One matching room is enough. Testing room first matters, since a null room would otherwise
  // match an empty entry of the list.
  return room && std::any_of(requiredRoom.begin(), requiredRoom.end(), [&](const Ref<Room>& r) { return r.get() == room; });
}

// The comparison is exact, and nameSet holds only the latest name, so a different item set
// afterwards makes this false again.
bool WaitElementInInventory::CheckName() const { return inventoryName.empty() || inventoryName == nameSet; }

bool WaitActionComplete::ActionIsComplete() const { return !action.isSet() || action->IsComplete(); }

bool WaitSomeTime::WaitTime(float delta) {
  if (timer > 0) {
    // Unlike the camera's hold, the call that crosses zero still answers false: 0.05 at 0.02 a
    // call gives three false answers and true on the fourth.
    timer -= delta;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- fields

void EnableSomeRooms::describe(FieldList<EnableSomeRooms>& l) { l.add("roomsToEnable", &EnableSomeRooms::roomsToEnable); }

void CameraFollow::describe(FieldList<CameraFollow>& l) {
  l.add("target", &CameraFollow::target).add("smooth", &CameraFollow::smooth).add("timer", &CameraFollow::timer);
}

void SpecificObjectActivation::describe(FieldList<SpecificObjectActivation>& l) {
  l.add("obj", &SpecificObjectActivation::obj);
}

void SpecificObjectDeactivation::describe(FieldList<SpecificObjectDeactivation>& l) {
  // Brings in the inherited `obj` list; objAct is not a field, since Action sets it.
  l.base<SpecificObjectActivation>();
}

void SpecificObjectPosition::ObjectsPos::describe(FieldList<ObjectsPos>& l) {
  l.add("from", &ObjectsPos::from).add("to", &ObjectsPos::to);
}

void SpecificObjectPosition::describe(FieldList<SpecificObjectPosition>& l) { l.add("objs", &SpecificObjectPosition::objs); }

void WaitForAIToCompleteArrayOfActions::describe(FieldList<WaitForAIToCompleteArrayOfActions>& l) {
  l.add("required", &WaitForAIToCompleteArrayOfActions::required);
}

void WaitTillAIStartSpecificAction::describe(FieldList<WaitTillAIStartSpecificAction>& l) {
  l.add("ai", &WaitTillAIStartSpecificAction::ai).add("actionRequired", &WaitTillAIStartSpecificAction::actionRequired);
}

void AIAngerCount::describe(FieldList<AIAngerCount>& l) {
  l.add("ai", &AIAngerCount::ai).add("requiredCount", &AIAngerCount::requiredCount);
}

void ChangeAIAction::describe(FieldList<ChangeAIAction>& l) {
  l.add("ai", &ChangeAIAction::ai)
      .add("newActions", &ChangeAIAction::newActions)
      .add("actionsLoop", &ChangeAIAction::actionsLoop)
      .add("waitUntilActionListDone", &ChangeAIAction::waitUntilActionListDone)
      .add("animationSpeed", &ChangeAIAction::animationSpeed)
      .add("movementSpeed", &ChangeAIAction::movementSpeed);
}

void BreakObjectsAwait::describe(FieldList<BreakObjectsAwait>& l) { l.add("breakRequired", &BreakObjectsAwait::breakRequired); }

void RepareBrokenObjectsAwait::describe(FieldList<RepareBrokenObjectsAwait>& l) {
  l.add("repareRequired", &RepareBrokenObjectsAwait::repareRequired);
}

void PlayerFullStealthAwait::describe(FieldList<PlayerFullStealthAwait>& l) {
  l.add("stealthAwait", &PlayerFullStealthAwait::stealthAwait);
}

void EnterSpecificRoom::describe(FieldList<EnterSpecificRoom>& l) { l.add("requiredRoom", &EnterSpecificRoom::requiredRoom); }

void EnterSpecificRoomPool::describe(FieldList<EnterSpecificRoomPool>& l) {
  l.add("requiredRoom", &EnterSpecificRoomPool::requiredRoom);
}

void WaitElementInInventory::describe(FieldList<WaitElementInInventory>& l) {
  l.add("inventoryName", &WaitElementInInventory::inventoryName).add("nameSet", &WaitElementInInventory::nameSet);
}

void WaitActionComplete::describe(FieldList<WaitActionComplete>& l) { l.add("action", &WaitActionComplete::action); }

void TeleportPlayerToDifferentRoom::describe(FieldList<TeleportPlayerToDifferentRoom>& l) {
  l.add("room", &TeleportPlayerToDifferentRoom::room).add("point", &TeleportPlayerToDifferentRoom::point);
}

void WaitSomeTime::describe(FieldList<WaitSomeTime>& l) { l.add("timer", &WaitSomeTime::timer); }

}  // namespace qp::game
