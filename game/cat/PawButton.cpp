#include "game/cat/PawButton.h"

#include "engine/scene/Registry.h"

namespace qp::game {

void registerPawButton(Registry& registry) {
  registry.component<PawButton>("PawButton")
      .field("joystick", &PawButton::joystick)
      .field("angerPaw", &PawButton::angerPaw);
}

}  // namespace qp::game
