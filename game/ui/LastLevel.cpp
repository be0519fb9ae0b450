/*
 * Registers the trigger and the self-hiding element by name; neither exposes any fields.
 */
#include "game/ui/LastLevel.h"

#include "engine/scene/Registry.h"

namespace qp::game {

void registerLastLevel(Registry& registry) {
  registry.component<LastLevelTrigger>("LastLevelTrigger");
  registry.component<LastLevelUI>("LastLevelUI");
}

}  // namespace qp::game
