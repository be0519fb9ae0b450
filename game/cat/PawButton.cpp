/*
 * Passes paw and pause requests on to the controllers that carry them out. A paw press only raises
 * a flag, which PlayerInteraction picks up in its own frame step, whereas a pause acts at once
 * through CoreController. The key named by actionButton goes through ActionRequired like any other
 * caller.
 */
#include "game/cat/PawButton.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/Registry.h"
#include "game/cat/PlayerInteraction.h"
#include "game/core/CoreController.h"

namespace qp::game {

void PawButton::ActionRequired() {
  if (PlayerInteraction::instance) PlayerInteraction::instance->actionRequired = true;
}

// Always pauses: the request flag is cleared before the controller flips it.
void PawButton::PauseRequired() {
  if (!PlayerInteraction::instance || !CoreController::instance) return;
  // Pause() flips the flag and then acts on it: from false it becomes true and the menu opens,
  // while from true it would become false and the game would resume.
  CoreController::instance->pauseRequired = false;
  CoreController::instance->Pause();
}

void PawButton::SetPaw(bool action) {
  if (angerPaw) angerPaw->setActive(action);
}

void PawButton::onFrame() {
  if (!actionButton.empty() && world()->input().getButtonDown(actionButton)) ActionRequired();
}

void registerPawButton(Registry& registry) {
  registry.component<PawButton>("PawButton")
      .field("joystick", &PawButton::joystick)
      .field("normalPaw", &PawButton::normalPaw)
      .field("angerPaw", &PawButton::angerPaw)
      .field("actionButton", &PawButton::actionButton)
      .method("ActionRequired", &PawButton::ActionRequired)
      .method("PauseRequired", &PawButton::PauseRequired)
      .method("SetPaw", &PawButton::SetPaw);
  registry.component<SpawnJoystick>("SpawnJoystick")
      .field("joystick", &SpawnJoystick::joystick)
      .method("Activate", &SpawnJoystick::Activate);
}

}  // namespace qp::game
