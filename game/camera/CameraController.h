#pragma once
// The level camera. Today only its free mode exists, which the cat's movement reads: while the
// player pans the camera freely, the cat is not steered. Following and panning come with the
// camera itself.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qp::game {

class CameraController : public Component {
 public:
  struct FreeCamera {
    bool freeCamera = false;  // free mode is on
  };

  inline static Ref<CameraController> instance;
  FreeCamera freeCamera;

  bool FreeCameraEnable() const { return freeCamera.freeCamera; }
  // Whether the current world's camera is in free mode (false with no camera).
  static bool freeModeOn() { return instance && instance->FreeCameraEnable(); }

 protected:
  void onCreate() override { instance = Ref<CameraController>(this); }
};

}  // namespace qp::game
