#include "game/camera/CameraController.h"

#include <algorithm>

#include "engine/appsupport/Application.h"
#include "engine/appsupport/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "game/cat/PawButton.h"
#include "game/cat/Player.h"
#include "game/core/CoreController.h"
#include "game/ui/WindowUI.h"

namespace qp::game {

namespace {

// The camera is on the cat when its target is named "Player", the cat's name in every level
// (the script's camera steps use the same rule).
bool isTheCat(const SceneObject& o) { return o.name() == "Player"; }

}  // namespace

void CameraController::onCreate() {
  instance = Ref<CameraController>(this);
  cam = Ref<Camera>(Camera::main());
}

// A level opens with its camera on the target, inside the borders, rather than gliding there
// from wherever the last level left it.
void CameraController::onStart() {
  if (!followTargetLogic.followTarget || !followTargetLogic.target || !cam) return;
  const Vec3 t = followTargetLogic.target->position();
  const Vec2 o = followTargetLogic.targetOffset;
  cam->object()->setPosition(BorderControl({t.x + o.x, t.y + o.y, cam->object()->position().z}));
}

void CameraController::SetTarget(SceneObject* target) {
  if (SpawnJoystick::instance && target) {
    Log::global().write(target->name());
    SpawnJoystick::instance->Activate(isTheCat(*target));
  }
  followTargetLogic.target = Ref<SceneObject>(target);
}

void CameraController::SetPositionInFrontOfTarget() {
  if (!followTargetLogic.target || !cam) return;
  const Vec3 t = followTargetLogic.target->position();
  cam->object()->setPosition({t.x, t.y, cam->object()->position().z});
}

void CameraController::onLateFrame() {
  if (CoreController::instance && (CoreController::instance->gameOnPause || !CoreController::instance->pauseAvalable))
    return;
  if (!followTargetLogic.followTarget) return;
  FollowTarget();
}

void CameraController::FollowTarget() {
  if (!followTargetLogic.target || !cam) return;
  SceneObject* freeTarget = freeCamera.freeCameraTarget.live();
  if (freeCamera.freeCamera && !freeTarget) {
    freeCamera.freeCamera = false;
    return;
  }
  // Free mode always starts from the view the player sees.
  if (!freeCamera.freeCamera && freeTarget) {
    const Vec3 c = cam->object()->position();
    freeTarget->setPosition({c.x, c.y, freeTarget->position().z});
  }
  FollowCamera();
}

void CameraController::FollowCamera() {
  const bool free = freeCamera.freeCamera;
  const Vec3 aim = free ? freeCamera.freeCameraTarget->position() : followTargetLogic.target->position();
  const float s = free ? freeCamera.smooth : followTargetLogic.smooth;
  SceneObject& camObject = *cam->object();
  const Vec3 current = camObject.position();
  const Vec3 desired{aim.x + followTargetLogic.targetOffset.x, aim.y + followTargetLogic.targetOffset.y, current.z};
  const float t = std::clamp(s * static_cast<float>(world()->time().deltaTime), 0.0f, 1.0f);
  const Vec3 next{current.x + (desired.x - current.x) * t, current.y + (desired.y - current.y) * t, current.z};
  camObject.setPosition(BorderControl(next));
  // The windows hovering over the house follow the view in the frame it moves, whether their
  // own placement ran before this or not.
  for (WindowUI* w : world()->findComponents<WindowUI>())
    if (w->isActiveAndEnabled()) w->placeOverTarget();
}

namespace {

// One axis of the border: the view's middle kept half a view inside the rectangle; a rectangle
// narrower than the view holds the view at its own middle, so the level is shown centred.
float keepInside(float v, float lo, float hi, float half) {
  if (lo + half > hi - half) return (lo + hi) * 0.5f;
  return clampToBorder(v, lo + half, hi - half);
}

}  // namespace

// The half extents of the view are read from the camera and the screen every frame, so a
// window that changes shape changes them at the next frame.
Vec3 CameraController::BorderControl(Vec3 p) const {
  const float h = cam ? cam->orthographicSize : 0;
  const auto& app = Application::global();
  const float halfHeight = (2 * h) * 0.5f;
  const float halfWidth = ((2 * h * static_cast<float>(app.screenWidth())) / static_cast<float>(app.screenHeight())) * 0.5f;
  return {keepInside(p.x, min_Screen_XY.x, max_Screen_XY.x, halfWidth),
          keepInside(p.y, min_Screen_XY.y, max_Screen_XY.y, halfHeight), p.z};
}

// The target is clamped to the raw rectangle before the step, so it may end one step outside;
// the view itself stays inside through BorderControl. The physics step, not the frame time,
// scales the drag.
void CameraController::FreeMove(Vec2 pos) {
  SceneObject* target = freeCamera.freeCameraTarget.live();
  if (!target) return;
  const Vec3 p = target->position();
  const float step = static_cast<float>(world()->time().fixedDeltaTime);
  const float x = clampToBorder(p.x, min_Screen_XY.x, max_Screen_XY.x);
  const float y = clampToBorder(p.y, min_Screen_XY.y, max_Screen_XY.y);
  target->setPosition({x + pos.x * freeCamera.speed * step, y + pos.y * freeCamera.speed * step, p.z});
}

void registerCameraController(Registry& registry) {
  registry.component<CameraController>("CameraController")
      .field("cam", &CameraController::cam)
      .field("freeCamera", &CameraController::freeCamera)
      .field("followTargetLogic", &CameraController::followTargetLogic)
      .field("min_Screen_XY", &CameraController::min_Screen_XY)
      .field("max_Screen_XY", &CameraController::max_Screen_XY)
      .method("SetSmooth", &CameraController::SetSmooth)
      .method("StopFreeCamera", &CameraController::StopFreeCamera)
      .method("SetPositionInFrontOfTarget", &CameraController::SetPositionInFrontOfTarget);
}

}  // namespace qp::game
