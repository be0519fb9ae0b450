#pragma once
// A resident that follows a routine of action points: it plans a door path to the room of its
// current point, passes the doors one by one, walks its room's walking line to the spot, acts
// there for the point's time and takes the next point. It also turns its body smoothly toward
// the wanted heading and feeds its speed to the animator.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qp {
class Animator;
class Registry;
class Rigidbody;
}  // namespace qp

namespace qp::game {

class AI_InteractionElement;
class Door;
class Room;

class Basic_AI : public Component {
 public:
  std::vector<Ref<AI_InteractionElement>> actions;
  Ref<AI_InteractionElement> currentElement;
  std::vector<Ref<Door>> newDirectionDoors;
  Ref<Door> lastDoor;
  Ref<Room> prevRoom;
  Ref<Room> currentRoom;
  Ref<SceneObject> body;
  float movementSpeed = 0;
  int interaction = 0;
  std::vector<Ref<Door>> directionDoors;
  Ref<SceneObject> target;
  bool movementEnable = true;
  bool rotationEnable = true;
  int doorsCount = 0;
  int movementCount = 0;
  bool calculations = false;
  bool inAction = false;
  bool bisy = false;  // opening a door
  bool restart = true;
  Ref<Rigidbody> rig;
  bool imSleep = false;
  float body_y_rotation = 0;
  float currentSpeed = 0;
  float maxSpeed = 1;
  float bodyRot = 0;
  float animSpeed = 0;
  Ref<Animator> anim;

  // The resident's side of a door passage: `complete` false starts it (stand still, busy,
  // "Open Door"); true finishes it (the passage routine does those updates itself).
  void OpenDoor(bool complete);
  virtual void PlaySpecificAnimation(const std::string& animationName);
  // In the action list, the first element whose resolved point is `oldOne` becomes `newOne`.
  void ChangeActionToAnotherOne(AI_InteractionElement* oldOne, AI_InteractionElement* newOne);
};

void registerBasicAI(Registry& registry);

}  // namespace qp::game
