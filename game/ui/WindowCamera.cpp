#include "game/ui/WindowCamera.h"

#include "engine/render/Camera.h"
#include "game/camera/CameraController.h"

namespace qp::game {

// The windows see the world through the camera controller's camera, so they follow their point
// while the camera glides; with no controller there is nothing to project through.
Camera* floatingWindowCamera() { return CameraController::instance ? CameraController::instance->cam.live() : nullptr; }

}  // namespace qp::game
