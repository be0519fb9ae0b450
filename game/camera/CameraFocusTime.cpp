#include "game/camera/CameraFocusTime.h"

#include "engine/core/RoutineWaits.h"
#include "engine/scene/Registry.h"
#include "game/camera/CameraController.h"
#include "game/cat/Player.h"

namespace qp::game {

void CameraFocusTime::onStart() {
  if (done) return;
  startRoutine(focus());
  done = true;
}

// The smoothing factor stays as it is: the glide there and back is the follow's own.
Routine CameraFocusTime::focus() {
  if (CameraController::instance) CameraController::instance->SetTarget(newTarget.live());
  co_await Seconds(timer);
  if (CameraController::instance && Player::instance) CameraController::instance->SetTarget(Player::instance->object());
}

void registerCameraFocusTime(Registry& registry) {
  registry.component<CameraFocusTime>("CameraFocusTime")
      .field("newTarget", &CameraFocusTime::newTarget)
      .field("timer", &CameraFocusTime::timer);
}

}  // namespace qp::game
