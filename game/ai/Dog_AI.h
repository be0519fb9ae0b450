#pragma once
// The dog: an enemy resident that catches the cat like the old man but ignores broken objects.
#include "game/ai/EnemyNPC_AI.h"

namespace qp::game {

class Dog_AI : public EnemyNPC_AI {
 public:
  void BrokenElementDetected(Destruction*) override {}
};

void registerDogAI(Registry& registry);

}  // namespace qp::game
