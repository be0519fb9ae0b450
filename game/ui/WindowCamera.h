#pragma once
// The camera through which floating windows project their world point: the camera controller's.
namespace qp {
class Camera;
}

namespace qp::game {

// Null when there is no camera controller (or it has no camera): the windows then stay where
// they are.
Camera* floatingWindowCamera();

}  // namespace qp::game
