#pragma once
// Marks the object of the music source: it gets the music volume and the pause never stops it.
#include "engine/core/Component.h"

namespace qp {
class Registry;
}

namespace qp::game {

class DontStopVolume : public Component {};

void registerDontStopVolume(Registry& registry);

}  // namespace qp::game
