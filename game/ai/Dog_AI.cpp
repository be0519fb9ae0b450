#include "game/ai/Dog_AI.h"

#include "engine/scene/Registry.h"

namespace qp::game {

// The dog's fields are the enemy's.
void registerDogAI(Registry& registry) { registry.component<Dog_AI, EnemyNPC_AI>("Dog_AI"); }

}  // namespace qp::game
