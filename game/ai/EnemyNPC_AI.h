#pragma once
// A resident that can catch the cat and that gets angry at broken objects: every frame, after
// its routine, it watches the cat in its room; a cat visible for longer than the grace time is
// caught, and the attack sequence ends in the revive-or-lose offer. Walking into a broken
// object starts the anger sequence: the resident goes to the object, rages, repairs it if it
// can be repaired, counts the outburst and resumes its routine.
//
// The watch, sleep, push-back and routine helpers are in EnemyNPC_AI.cpp, the anger in
// EnemyAnger.cpp, the catch in EnemyCatch.cpp.
#include <string>

#include "engine/core/Routine.h"
#include "game/ai/Basic_AI.h"

namespace qp::game {

class Destruction;

class EnemyNPC_AI : public Basic_AI {
 public:
  Ref<SceneObject> catAnimPos;  // where the cat is put for the attack animation; optional
  float catSaveTimer = 0.5f;    // grace time the cat may stay visible in the room
  float catSave = 0;            // grace time left
  float deathBlow_y = -90;      // world yaw of the body during the attack
  float angerTimer = 8;
  float catAttackTimer = 4;            // 4 or more: the cat plays the old man's caught animation
  bool brokenElementDetected = false;  // in the anger sequence
  int angerCount = 0;
  // Clips played on the resident's own audio source: when it starts to fume at something
  // broken, and when it catches the cat.
  std::string angerSound;
  std::string catchSound;

  void PlaySpecificAnimation(const std::string& animationName) override;
  // Ends an anger in progress first.
  void EndInteractionImmidiadly() override;
  virtual void BrokenElementDetected(Destruction* element);
  void ControlOfCatRoomPosition();

  // Asleep, or on an action point that does not let it see the cat.
  bool AmISleep() const;
  bool InAngerCantSee() const { return brokenElementDetected; }
  int AngerCount() const { return angerCount; }

  // The catch: an anger in progress is abandoned and the attack routine starts.
  void AttackCat();
  Routine AttackCatRoutine();
  Routine AngerRoutine(Ref<Destruction> element);
  // The current spot is within 3 units (or there is no current point).
  bool AmITooCloseToMyTarget();

  // Back through the door it came in by; false when it has not come through a door.
  bool MoveToPrevRoom();
  void SetBackAction();
  void ResetActionWithFindInActions();
  // The next room on the way to the current point (its own room when there is none).
  Room* NextStepRoom();
  // Stands still for 3 seconds of game time.
  Routine DisableMovement();
  void StartDisableMovement() { startRoutine(DisableMovement()); }
  void RestoreEnemyMoveEnable() { movementEnable = true; }
  void onFrame() override;

 protected:
  void onStart() override;

 private:
  // One step of the chase at the catch: the cat pulled to the catching spot, the resident
  // walking at it.
  void ChaseStep(SceneObject* point);
  bool CatWithinReach() const;
  // Plays `clip` once on the resident's own audio source, if it has both.
  void playOwnSound(const std::string& clip);
};

void registerEnemyNPCAI(Registry& registry);

}  // namespace qp::game
