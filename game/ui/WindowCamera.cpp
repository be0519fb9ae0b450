#include "game/ui/WindowCamera.h"

#include "engine/render/Camera.h"

namespace qp::game {

Camera* floatingWindowCamera() { return Camera::main(); }

}  // namespace qp::game
