/*
 * Keeps the camera's free mode, the free-camera window and the gameplay menu in step: a press
 * turns the first two on and hides the menu, and a release does the reverse. Drags go to the
 * camera controller. While freeCameraActive is false, all three handlers return at once.
 */
#include "game/camera/FreeScroller.h"

#include "engine/scene/Registry.h"
#include "game/camera/CameraController.h"
#include "game/ui/UIController.h"

namespace qp::game {

namespace {

// The gameplay interface makes way for the view while the player pans.
void showGameplayMenu(bool on) {
  if (UIController::instance && UIController::instance->gameplayMenu) UIController::instance->gameplayMenu->setActive(on);
}

}  // namespace

void FreeScroller::onPointerDown(const PointerEventData&) {
  if (!freeCameraActive) return;
  if (CameraController::instance) CameraController::instance->freeCamera.freeCamera = true;
  if (UIController::instance) UIController::instance->FreeCameraWindow(true);
  showGameplayMenu(false);
}

void FreeScroller::onPointerUp(const PointerEventData&) {
  if (!freeCameraActive) return;
  if (CameraController::instance) CameraController::instance->freeCamera.freeCamera = false;
  if (UIController::instance) UIController::instance->FreeCameraWindow(false);
  showGameplayMenu(true);
}

void FreeScroller::onDrag(const PointerEventData& e) {
  if (!freeCameraActive) return;
  // The delta goes on unscaled, so any conversion from finger travel to view travel belongs in
  // FreeMove.
  if (CameraController::instance) CameraController::instance->FreeMove(e.delta);
}

void registerFreeScroller(Registry& registry) { registry.component<FreeScroller>("FreeScroller"); }

}  // namespace qp::game
