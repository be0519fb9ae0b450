#pragma once
// The level camera. Today only its free mode exists, which the cat's movement reads: while the
// player pans the camera freely, the cat is not steered; and the follow target and smoothing
// that the level script's camera step hands it. Following and panning come with the camera
// itself.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace qp::game {

class CameraController : public Component {
 public:
  struct FreeCamera {
    bool freeCamera = false;  // free mode is on
  };
  struct FollowTargetLogic {
    Ref<SceneObject> target;  // the object followed
    float smooth = 0;         // smoothing factor of the follow
  };

  inline static Ref<CameraController> instance;
  FreeCamera freeCamera;
  FollowTargetLogic followTargetLogic;

  void SetTarget(SceneObject* target) { followTargetLogic.target = Ref<SceneObject>(target); }
  void SetSmooth(float sm) { followTargetLogic.smooth = sm; }

  bool FreeCameraEnable() const { return freeCamera.freeCamera; }
  // Whether the current world's camera is in free mode (false with no camera).
  static bool freeModeOn() { return instance && instance->FreeCameraEnable(); }

 protected:
  void onCreate() override { instance = Ref<CameraController>(this); }
};

}  // namespace qp::game
