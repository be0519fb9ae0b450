/*
 * Registers a component without fields or behaviour, a pure marker.
 */
#include "game/ui/DontStopVolume.h"

#include "engine/scene/Registry.h"

namespace qp::game {

void registerDontStopVolume(Registry& registry) { registry.component<DontStopVolume>("DontStopVolume"); }

}  // namespace qp::game
