#pragma once
// A resident that follows a routine of action points: it plans a door path to the room of its
// current point, passes the doors one by one, walks its room's walking line to the spot, acts
// there for the point's time and takes the next point. It also turns its body smoothly toward
// the wanted heading and feeds its speed to the animator.
//
// The movement state is the sign of `doorsCount` with the step `movementCount`:
//   a door remains (doorsCount >= 0), for the door directionDoors[doorsCount]:
//     0 target the line point nearest the resident, turn to it at once   1 walk there
//     2 target the line point nearest the door                           3 walk there
//     4 target the door's spawn zone                                     5 walk there
//     6 hand the resident to the door's passage
//   no door remains (doorsCount < 0), for the performed element p:
//    -2 target the line point nearest the resident                      -1 walk there
//     0 target the line point nearest p's spot                           1 walk there
//     2 walk to p's spot and report the arrival                          3 act
// Three gates: movementEnable (the state machine runs), calculations (the path is known),
// inAction (the action's start animation has been played).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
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
  // Made and destroyed out of line, where the types its references name are complete.
  Basic_AI();
  ~Basic_AI() override;

  std::vector<Ref<AI_InteractionElement>> actions;
  Ref<AI_InteractionElement> currentElement;  // the performed element while performing it
  std::vector<Ref<Door>> newDirectionDoors;   // work list of EnemyNPC_AI::NextStepRoom
  Ref<Door> lastDoor;                         // the door the resident last arrived through
  Ref<Room> prevRoom;
  Ref<Room> currentRoom;
  Ref<SceneObject> body;
  float movementSpeed = 0;
  int interaction = 0;                    // index of the current list element
  std::vector<Ref<Door>> directionDoors;  // the door path; the last one is passed first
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
  float body_y_rotation = 0;  // wanted body yaw in degrees
  float currentSpeed = 0;
  float maxSpeed = 1;
  float bodyRot = 0;  // current, smoothed body yaw
  float animSpeed = 0;
  Ref<Animator> anim;

  // ---- the routine ----
  void MovementAction();
  bool InteractionsComplete() const;
  void SetNextAction(bool resetInteraciton);
  void DoInteraction(AI_InteractionElement* element);
  void EndInteraction(AI_InteractionElement* element);
  // Ends the current list element at once; past the end of the list nothing happens.
  virtual void EndInteractionImmidiadly();
  // In the list, the first element whose performed point is `oldOne` becomes `newOne`.
  void ChangeActionToAnotherOne(AI_InteractionElement* oldOne, AI_InteractionElement* newOne);
  // A copy of `elements` becomes the list; the index and the movement steps stay.
  void SetNewActionArray(const std::vector<Ref<AI_InteractionElement>>& elements, bool restartLoop);
  // The resident acts where it stands.
  void DestinationReached();

  // ---- walking and doors ----
  // One walking frame toward `point`; true when it is reached.
  bool MoveToDirectPoint(const SceneObject* point);
  void Move(const SceneObject* point);
  void SeekRoad(Room* start, Room* end);
  void MoveToNextRoom(Door* door);
  // The resident's side of a door passage: `complete` false starts it (stand still, busy,
  // "Open Door"); true finishes it (the passage routine does those updates itself).
  void OpenDoor(bool complete);

  // ---- body, facing and animation ----
  void VisualAndAnimationController();
  void RotationController();
  void AnimationController();
  // The wanted yaw looks from `target` toward the body.
  void SetRotationVector(Vec3 target);
  void SetRotationVectorInstantly(Vec3 target);
  void SetRotationVector(float y) { body_y_rotation = y; }
  void SetSpeed(float speed) { currentSpeed = speed; }
  virtual void PlaySpecificAnimation(const std::string& animationName);
  void SetAnimBool(AI_InteractionElement* action);
  void onFrame() override;

 protected:
  void onStart() override;

  // The list element's performed point for this resident, asked anew at every use.
  AI_InteractionElement* performed(AI_InteractionElement* item);
  // Where the body is (the resident's own position without a body).
  Vec3 bodyPosition() const;
  // One walking frame toward a position, with this moment's delta (the physics step inside
  // routines resumed on steps).
  bool walkTowards(Vec3 to);

 private:
  void doorStep(Door* door);
  void roomStep(AI_InteractionElement* item);
  void act(AI_InteractionElement* item);
};

void registerBasicAI(Registry& registry);

}  // namespace qp::game
