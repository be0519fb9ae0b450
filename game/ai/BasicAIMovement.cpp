// The resident's movement state machine: the door path, the door legs, the approach to the
// spot inside the action's room, walking, and the hand-over to a door's passage.
#include "engine/core/Time.h"
#include "game/ai/AI_InteractionElement.h"
#include "game/ai/Basic_AI.h"
#include "game/world/Door.h"
#include "game/world/Room.h"

namespace qp::game {

namespace {

constexpr float kArrivalDistance = 0.05f;

Vec3 positionOf(const SceneObject* o) { return o ? o->position() : Vec3{}; }

SceneObject* closestLinePoint(const Room* room, const SceneObject* to) {
  return room ? room->GetClosestAILinePoint(to) : nullptr;
}

}  // namespace

void Basic_AI::MovementAction() {
  // A finished routine that does not loop stands still.
  if (actions.empty() || interaction >= static_cast<int>(actions.size())) return;
  AI_InteractionElement* item = actions[interaction].live();
  if (!item) return;

  if (!calculations) {
    directionDoors.clear();
    SeekRoad(currentRoom.get(), item->room.get());
    doorsCount = static_cast<int>(directionDoors.size()) - 1;
    calculations = true;
  }
  const int d = doorsCount;
  if (d >= 0) {
    if (d < static_cast<int>(directionDoors.size())) doorStep(directionDoors[d].live());
  } else {
    roomStep(item);
  }
}

// One step of a door leg. Walking targets are line points of the door's room.
void Basic_AI::doorStep(Door* door) {
  if (!door) return;
  Room* room = door->myRoom.get();
  switch (movementCount) {
    case 0:
      target = Ref<SceneObject>(closestLinePoint(room, object()));
      SetRotationVectorInstantly(positionOf(target.get()));
      movementCount = 1;
      break;
    case 1:
      if (MoveToDirectPoint(target.get())) movementCount = 2;
      break;
    case 2:
      target = Ref<SceneObject>(closestLinePoint(room, door->object()));
      SetRotationVector(door->object()->position());
      movementCount = 3;
      break;
    case 3:
      SetRotationVector(door->object()->position());
      if (MoveToDirectPoint(target.get())) movementCount = 4;
      break;
    case 4:
      target = door->spawnZone;
      movementCount = 5;
      break;
    case 5:
      SetRotationVector(positionOf(target.get()));
      if (MoveToDirectPoint(target.get())) movementCount = 6;
      break;
    case 6:
      MoveToNextRoom(door);  // the passage sets the next step
      break;
    default:
      break;
  }
}

// One step inside the action's room.
void Basic_AI::roomStep(AI_InteractionElement* item) {
  switch (movementCount) {
    case -2:
      target = Ref<SceneObject>(closestLinePoint(currentRoom.get(), object()));
      movementCount = -1;
      break;
    case -1:
      SetRotationVector(positionOf(target.get()));
      if (MoveToDirectPoint(target.get())) movementCount = 0;
      break;
    case 0:
      target = Ref<SceneObject>(closestLinePoint(currentRoom.get(), performed(item)->closestPoint.get()));
      movementCount = 1;
      break;
    case 1:
      SetRotationVector(positionOf(target.get()));
      if (MoveToDirectPoint(target.get())) movementCount = 2;
      break;
    case 2: {
      const SceneObject* spot = performed(item)->closestPoint.get();
      SetRotationVector(positionOf(spot));
      if (MoveToDirectPoint(spot)) {
        item->AIReachPosition(this);
        movementCount = 3;
      }
      break;
    }
    case 3:
      act(item);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- walking

// A missing target (a room without walking-line points, a point without a spot) is content
// gone wrong; it counts as reached so that the resident goes on with the next leg instead of
// standing still for good.
bool Basic_AI::MoveToDirectPoint(const SceneObject* point) {
  currentSpeed = maxSpeed;
  if (!point) return true;
  return walkTowards(point->position());
}

bool Basic_AI::walkTowards(Vec3 to) {
  const Vec3 from = object()->position();
  const Vec3 d = to - from;
  const float distance = d.length();
  const float step = movementSpeed * static_cast<float>(time().stepDelta());
  if (distance <= step) {
    if (distance > 0) object()->setPosition(to);
    return true;
  }
  if (step > 0) object()->setPosition(from + d * (step / distance));
  return distance - step < kArrivalDistance;
}

void Basic_AI::Move(const SceneObject* point) {
  if (MoveToDirectPoint(point)) ++movementCount;
}

// ---------------------------------------------------------------- doors

// The search appends the path from the target room backwards: the last door is passed first.
void Basic_AI::SeekRoad(Room* start, Room* end) {
  if (start == end) {
    movementCount = -2;
    return;
  }
  if (!start) return;
  Door* first = start->doors.empty() ? nullptr : start->doors.front().get();
  start->CalculateDoorDirections(start, end, first, directionDoors);
}

// A door in a switched-off room is switched on for the passage; the passage switches it off
// again once the last resident passing it is through. The passage runs on the resident, so a
// door switched off meanwhile (by another resident's passage or by its room) does not end it.
void Basic_AI::MoveToNextRoom(Door* door) {
  movementEnable = false;
  if (!door) return;
  bool wasClosed = false;
  if (!door->isActiveAndEnabled()) {
    door->object()->setActive(true);
    wasClosed = true;
  }
  startRoutine(door->GetAIToBrotherDoor(Ref<Basic_AI>(this), wasClosed));
}

void Basic_AI::OpenDoor(bool complete) {
  if (!complete) {
    currentSpeed = 0;
    bisy = true;
    PlaySpecificAnimation("Open Door");
    return;
  }
  bisy = false;
  movementEnable = true;
  --doorsCount;
  movementCount = doorsCount < 0 ? -2 : 0;
}

}  // namespace qp::game
