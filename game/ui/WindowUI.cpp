/*
 * Keeps a panel over a world point by correcting its anchored position in the late frame step. The
 * point is projected to the screen, its gap to the panel's pivot is measured there, and the gap is
 * converted to anchored units before it is added. Opening and closing switch the panel's object
 * and the shared paw picture together.
 */
#include "game/ui/WindowUI.h"

#include "engine/render/Camera.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/cat/PawButton.h"
#include "game/ui/WindowCamera.h"

namespace qp::game {

namespace {

void showAngerPaw(bool show) {
  if (PawButton::instance && PawButton::instance->angerPaw) PawButton::instance->angerPaw->setActive(show);
}

// Screen pixels per unit of the window's anchored position: the canvas scale times the scales
// of the interface rectangles above the window (the layout applies those, and only those).
Vec2 pixelsPerAnchoredUnit(const RectTransform& rt) {
  Canvas* canvas = rt.canvas();
  Vec2 s{1, 1};
  for (SceneObject* p = rt.object()->parent(); p; p = p->parent()) {
    // The walk ends at the nearest canvas, whose own scale comes in through scaleFactor below.
    if (p->getComponent<Canvas>()) break;
    if (p->getComponent<RectTransform>()) {
      s.x *= p->localScale().x;
      s.y *= p->localScale().y;
    }
  }
  const float f = canvas ? canvas->scaleFactor() : 1.0f;
  return {s.x * f, s.y * f};
}

}  // namespace

void WindowUI::OpenWindow() {
  object()->setActive(true);
  showAngerPaw(true);
}

void WindowUI::CloseWindow() {
  object()->setActive(false);
  showAngerPaw(false);
}

void WindowUI::onLateFrame() { placeOverTarget(); }

void WindowUI::placeOverTarget() {
  Camera* cam = floatingWindowCamera();
  auto* rt = getComponent<RectTransform>();
  if (!cam || !rt) return;
  const Vec3 screen = cam->WorldToScreenPoint(targetPos);
  const Vec2 scale = pixelsPerAnchoredUnit(*rt);
  // A parent scaled to zero would make the division below fail, so the window keeps its position
  // for this frame.
  if (scale.x == 0 || scale.y == 0) return;
  const Vec2 offset = screen.xy() - rt->screenPivot();
  // The gap is added to the present position, so a window already in place does not move. At a
  // scale of 2, a gap of 30 pixels moves it by 15 units.
  rt->anchoredPosition = rt->anchoredPosition + Vec2{offset.x / scale.x, offset.y / scale.y};
}

void registerWindowUI(Registry& registry) {
  registry.component<WindowUI>("WindowUI")
      .field("targetPos", &WindowUI::targetPos)
      .method("OpenWindow", &WindowUI::OpenWindow)
      .method("CloseWindow", &WindowUI::CloseWindow);
}

}  // namespace qp::game
