#pragma once
// The camera through which floating windows project their world point. One function, so that
// the camera controller can take its place when it exists.
namespace qp {
class Camera;
}

namespace qp::game {

// Null when there is no camera: the windows then stay where they are.
Camera* floatingWindowCamera();

}  // namespace qp::game
