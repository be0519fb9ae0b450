/*
 * Produces a steering vector from the pointer that holds the joystick or, while none does, from
 * two input axes, and moves the handle to match. A press sets the held flag, and release or
 * disabling goes through Reset, which hands control back to the axes.
 */
#include "engine/ui/Joystick.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace qp {

Vec2 Joystick::axes() const {
  if (!world() || !isActiveAndEnabled()) return {};
  const Input& in = world()->input();
  return {horizontalAxis.empty() ? 0.0f : in.getAxisRaw(horizontalAxis),
          verticalAxis.empty() ? 0.0f : in.getAxisRaw(verticalAxis)};
}

Vec2 Joystick::input() const { return held_ ? input_ : axes(); }

// The handle shows the axes while no pointer holds the joystick.
void Joystick::onLateFrame() {
  if (held_ || (horizontalAxis.empty() && verticalAxis.empty())) return;
  Vec2 d = axes();
  const float len = d.length();
  // Axes at (1, 1) put the handle at about (0.71, 0.71), on its circle; input() still returns the
  // raw pair.
  if (len > 1) d = d * (1.0f / len);
  placeHandle(d);
}

void Joystick::placeHandle(Vec2 d) {
  if (SceneObject* h = object()->child(0))
    if (auto* hr = h->getComponent<RectTransform>()) hr->anchoredPosition = d * handleRange;
}

void Joystick::Reset() {
  input_ = {};
  held_ = false;
  if (SceneObject* h = object()->child(0)) {
    if (auto* rt = h->getComponent<RectTransform>()) rt->anchoredPosition = {};
    h->setLocalPosition({0, 0, 0});
  }
}

void Joystick::follow(Vec2 screen) {
  auto* rt = getComponent<RectTransform>();
  if (!rt || handleRange <= 0) return;
  Canvas* c = rt->canvas();
  // Converts canvas units to pixels: at scale 2 and range 100, a pointer 50 pixels from the centre
  // gives 0.25.
  float scale = (c ? c->scaleFactor() : 1.0f) * object()->lossyScale().x;
  Rect r = rt->screenRect();
  Vec2 d = (screen - r.center()) * (1.0f / (scale * handleRange));
  float len = d.length();
  if (len > 1) d = d * (1.0f / len);
  // The dead zone silences only the input; the handle still follows the pointer.
  input_ = len < deadZone ? Vec2{} : d;
  placeHandle(d);
}

}  // namespace qp
