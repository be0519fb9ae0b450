#pragma once
// The free-camera element of the gameplay interface. Today only its process-wide flag exists:
// whether free panning is permitted now. The screens clear it when a level's screens close and
// when the win screen opens; the panning itself comes with the camera.
#include "engine/core/Component.h"

namespace qp::game {

class FreeScroller : public Component {
 public:
  inline static bool freeCameraActive = false;
};

}  // namespace qp::game
