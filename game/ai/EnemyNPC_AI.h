#pragma once
// A resident that can catch the cat and that gets angry at broken objects: every frame, after
// its routine, it watches the cat in its room; a cat visible for longer than the grace time is
// caught. Walking into a broken object starts the anger sequence.
#include "game/ai/Basic_AI.h"

namespace qp::game {

class Destruction;

class EnemyNPC_AI : public Basic_AI {
 public:
  Ref<SceneObject> catAnimPos;
  float catSaveTimer = 0.5f;
  float catSave = 0;
  float deathBlow_y = -90;
  float angerTimer = 8;
  float catAttackTimer = 4;
  bool brokenElementDetected = false;  // in the anger sequence
  int angerCount = 0;

  void PlaySpecificAnimation(const std::string& animationName) override;
  virtual void BrokenElementDetected(Destruction* element);
  // Asleep, or on an action point that does not let it see the cat.
  bool AmISleep() const;
  bool InAngerCantSee() const { return brokenElementDetected; }
  void AttackCat();
  void MoveToPrevRoom();
};

void registerEnemyNPCAI(Registry& registry);

}  // namespace qp::game
