#include "game/ai/EnemyNPC_AI.h"

#include "engine/scene/Registry.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/AI_InteractionElement.h"
#include "game/world/Door.h"
#include "game/world/Room.h"

namespace qp::game {

void EnemyNPC_AI::PlaySpecificAnimation(const std::string& animationName) {
  Basic_AI::PlaySpecificAnimation(animationName);
  imSleep = animationName == "Sleep";
}

bool EnemyNPC_AI::AmISleep() const {
  if (currentElement) return !currentElement->canSeeCatOnAction;
  return imSleep;
}

// The anger sequence, the catch and the way back come with the residents' behaviour.
void EnemyNPC_AI::BrokenElementDetected(Destruction*) {}
void EnemyNPC_AI::AttackCat() {}
void EnemyNPC_AI::MoveToPrevRoom() {}

void registerEnemyNPCAI(Registry& registry) {
  registry.component<EnemyNPC_AI, Basic_AI>("EnemyNPC_AI")
      .field("catAnimPos", &EnemyNPC_AI::catAnimPos)
      .field("catSaveTimer", &EnemyNPC_AI::catSaveTimer)
      .field("catSave", &EnemyNPC_AI::catSave)
      .field("deathBlow_y", &EnemyNPC_AI::deathBlow_y)
      .field("angerTimer", &EnemyNPC_AI::angerTimer)
      .field("catAttackTimer", &EnemyNPC_AI::catAttackTimer)
      .field("brokenElementDetected", &EnemyNPC_AI::brokenElementDetected)
      .field("angerCount", &EnemyNPC_AI::angerCount);
}

}  // namespace qp::game
