#pragma once
// The level camera. Once a frame, after all per-frame updates, it glides the camera in x and y
// towards its follow target (the cat, or an object a scripted scene shows) and keeps the view
// inside the level's rectangle of world coordinates. In free mode the player drags the view
// around instead (FreeScroller) and the cat is not steered. z is never changed.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldTraits.h"

namespace qp {
class Registry;
}

namespace qp::game {

class CameraController : public Component {
 public:
  struct FreeCamera {
    bool freeCamera = false;             // free mode is on
    Ref<SceneObject> freeCameraTarget;   // invisible point that free mode follows and dragging moves
    float speed = 2;                     // drag factor
    float smooth = 5;                    // smoothing factor while free mode is on
    static void describe(FieldList<FreeCamera>& l) {
      l.add("freeCamera", &FreeCamera::freeCamera)
          .add("freeCameraTarget", &FreeCamera::freeCameraTarget)
          .add("speed", &FreeCamera::speed)
          .add("smooth", &FreeCamera::smooth);
    }
  };
  struct Follow {
    Ref<SceneObject> target;  // the object followed
    Vec2 targetOffset{};      // added to the followed point, in both modes
    float smooth = 0;         // smoothing factor in follow mode (SetSmooth replaces it)
    bool followTarget = false;  // master switch: while off the camera does not move at all
    static void describe(FieldList<Follow>& l) {
      l.add("target", &Follow::target)
          .add("targetOffset", &Follow::targetOffset)
          .add("smooth", &Follow::smooth)
          .add("followTarget", &Follow::followTarget);
    }
  };
  struct FollowTargetLogic {
    Ref<SceneObject> target;  // the object followed
    float smooth = 0;         // smoothing factor of the follow
  };

  inline static Ref<CameraController> instance;
  Ref<Camera> cam;  // the scene's main camera, taken when the object is created
  FreeCamera freeCamera;
  Follow followTargetLogic;
  Vec2 min_Screen_XY{};  // lower-left corner of the rectangle the view stays inside
  Vec2 max_Screen_XY{};  // upper-right corner

  // Follows `target` from now on; the on-screen joystick is shown only while that is the cat.
  void SetTarget(SceneObject* target);
  void SetSmooth(float sm) { followTargetLogic.smooth = sm; }
  void StopFreeCamera() { freeCamera.freeCamera = false; }
  bool FreeCameraEnable() const { return freeCamera.freeCamera; }
  // Jumps to the target at once: no smoothing and no border.
  void SetPositionInFrontOfTarget();
  // One drag step of free mode; `pos` is the pointer's movement in screen pixels.
  void FreeMove(Vec2 pos);

  // The steps of the per-frame update.
  void FollowTarget();
  void FollowCamera();
  // Keeps the view inside the rectangle; a rectangle narrower (or lower) than the view holds
  // the view at the rectangle's middle on that axis.
  Vec3 BorderControl(Vec3 pos) const;

  void onLateFrame() override;

  // Whether the current world's camera is in free mode (false with no camera controller).
  static bool freeModeOn() { return instance && instance->FreeCameraEnable(); }

 protected:
  void onCreate() override;
  void onStart() override;
};

// The clamp of free panning: lo when v < lo, else hi when v > hi, else v.
inline float clampToBorder(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

void registerCameraController(Registry& registry);

}  // namespace qp::game
