/*
 * Subtracts each frame's game time from timer and deactivates the object at zero; a timer starting
 * at zero hides it on its first frame.
 */
#include "game/ui/TurnOffTimer.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"

namespace qp::game {

void TurnOffTimer::onFrame() {
  timer -= static_cast<float>(time().deltaTime);
  if (timer <= 0) object()->setActive(false);
}

void registerTurnOffTimer(Registry& registry) {
  registry.component<TurnOffTimer>("TurnOffTimer").field("timer", &TurnOffTimer::timer);
}

}  // namespace qp::game
