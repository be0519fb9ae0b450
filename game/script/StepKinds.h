#pragma once
// The kinds of record a step of the level script is made of. Each is a condition (it reports
// whether something has happened), a command (it changes the world on the step's first
// evaluation) or an entry setting (applied once, when the step becomes current). A record left
// at its defaults is empty and reports done, so a step waits only for what the designer filled
// in; each kind's comment says exactly what counts as empty.
//
// `delta` is the game time of the evaluation: one physics step. Latches and timers are the
// record's own state: they are set or counted down once and never restored, so each command
// acts once per level.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace qp {
template <class T>
class FieldList;
}

namespace qp::game {

class AI_InteractionElement;
class Basic_AI;
class Destruction;
class EnemyNPC_AI;
class InventoryAction;
class Room;

// Entry setting. Empty: no rooms listed.
struct EnableSomeRooms {
  std::vector<Ref<Room>> roomsToEnable;

  // Opens every room of `rooms` that is listed here (by identity), in the order of `rooms`.
  void ActivateRooms(const std::vector<Room*>& rooms);
  static void describe(FieldList<EnableSomeRooms>& l);
};

// Command with a hold time. Empty: no target; done at once and the camera is left alone.
struct CameraFollow {
  Ref<SceneObject> target;
  float smooth = 3;
  float timer = 0;  // hold time in seconds

  bool SetCameraTarget(float delta);
  bool activated() const { return activate; }
  static void describe(FieldList<CameraFollow>& l);

 private:
  bool activate = false;
};

// Command, not counted. Empty: no objects.
struct SpecificObjectActivation {
  virtual ~SpecificObjectActivation() = default;
  std::vector<Ref<SceneObject>> obj;

  virtual bool Action(float delta);
  static void describe(FieldList<SpecificObjectActivation>& l);

 protected:
  bool objAct = true;  // the state the objects are set to

 private:
  float timer = 0;
  bool active = false;
};

// The same, switching its objects off.
struct SpecificObjectDeactivation : SpecificObjectActivation {
  bool Action(float delta) override;
  static void describe(FieldList<SpecificObjectDeactivation>& l);
};

// Command, not counted. Empty: no pairs.
struct SpecificObjectPosition {
  struct ObjectsPos {
    Ref<SceneObject> from;
    Ref<SceneObject> to;
    static void describe(FieldList<ObjectsPos>& l);
  };
  std::vector<ObjectsPos> objs;

  // Puts each `from` at its `to`'s position, once.
  void SetPos();
  static void describe(FieldList<SpecificObjectPosition>& l);

 private:
  bool done = false;
};

// Condition. Empty: no points listed.
struct WaitForAIToCompleteArrayOfActions {
  std::vector<Ref<AI_InteractionElement>> required;

  bool CheckOnComplete() const;
  static void describe(FieldList<WaitForAIToCompleteArrayOfActions>& l);
};

// Condition, not latched. Empty: no resident or no point.
struct WaitTillAIStartSpecificAction {
  Ref<EnemyNPC_AI> ai;
  Ref<AI_InteractionElement> actionRequired;

  bool CheckAction() const;
  static void describe(FieldList<WaitTillAIStartSpecificAction>& l);
};

// Condition. Empty: a count of 0 or less, or no resident.
struct AIAngerCount {
  Ref<EnemyNPC_AI> ai;
  int requiredCount = 0;

  bool Count() const;
  static void describe(FieldList<AIAngerCount>& l);
};

// Command with an optional wait. Empty: no resident; done and nothing changed.
struct ChangeAIAction {
  Ref<Basic_AI> ai;
  std::vector<Ref<AI_InteractionElement>> newActions;
  bool actionsLoop = false;
  bool waitUntilActionListDone = false;
  float animationSpeed = 0;  // > 0 replaces the resident's maxSpeed
  float movementSpeed = 0;   // > 0 replaces its movementSpeed, only with an animation speed

  // The runner's evaluation: gives the resident the new routine on the first call.
  bool SetAIAction();
  // The goal test's: whether the resident has this routine (and has finished it when waiting).
  // It never applies the routine.
  bool CheckAIAction();
  static void describe(FieldList<ChangeAIAction>& l);

 private:
  bool activate = false;
  bool check = false;
};

// Condition. Empty: no objects listed.
struct BreakObjectsAwait {
  std::vector<Ref<Destruction>> breakRequired;

  bool CheckDestruction() const;
  static void describe(FieldList<BreakObjectsAwait>& l);
};

// Condition. Empty: no objects listed.
struct RepareBrokenObjectsAwait {
  std::vector<Ref<Destruction>> repareRequired;

  bool CheckRepairs() const;
  static void describe(FieldList<RepareBrokenObjectsAwait>& l);
};

// Condition, not latched. Empty: the flag false.
struct PlayerFullStealthAwait {
  bool stealthAwait = false;

  bool CheckStealth() const;
  static void describe(FieldList<PlayerFullStealthAwait>& l);
};

// Condition, not latched. Empty: no room.
struct EnterSpecificRoom {
  Ref<Room> requiredRoom;

  bool CheckRoom() const;
  static void describe(FieldList<EnterSpecificRoom>& l);
};

// Condition, not latched. Empty: no rooms listed.
struct EnterSpecificRoomPool {
  std::vector<Ref<Room>> requiredRoom;

  bool CheckRoom() const;
  static void describe(FieldList<EnterSpecificRoomPool>& l);
};

// Condition. Empty: no name.
struct WaitElementInInventory {
  std::string inventoryName;
  std::string nameSet;  // the item last added while the step was current (written by the runner)

  bool CheckName() const;
  void SetName(const std::string& checkName) { nameSet = checkName; }
  static void describe(FieldList<WaitElementInInventory>& l);
};

// Condition. Empty: no spot.
struct WaitActionComplete {
  Ref<InventoryAction> action;

  bool ActionIsComplete() const;
  static void describe(FieldList<WaitActionComplete>& l);
};

// Entry setting. Empty: no room or no point; nothing happens.
struct TeleportPlayerToDifferentRoom {
  Ref<Room> room;
  Ref<SceneObject> point;

  void Teleport() const;
  static void describe(FieldList<TeleportPlayerToDifferentRoom>& l);
};

// Condition (a delay). Empty: a timer of 0 or less.
struct WaitSomeTime {
  float timer = 0;  // seconds left

  // Counts down while positive and answers false meanwhile, also on the evaluation that brings
  // the timer to 0 or below; the next one answers true.
  bool WaitTime(float delta);
  static void describe(FieldList<WaitSomeTime>& l);
};

}  // namespace qp::game
