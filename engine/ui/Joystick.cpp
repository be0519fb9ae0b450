#include "engine/ui/Joystick.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace qp {

void Joystick::Reset() {
  input_ = {};
  if (SceneObject* h = object()->child(0)) {
    if (auto* rt = h->getComponent<RectTransform>()) rt->anchoredPosition = {};
    h->setLocalPosition({0, 0, 0});
  }
}

void Joystick::follow(Vec2 screen) {
  auto* rt = getComponent<RectTransform>();
  if (!rt || handleRange <= 0) return;
  Canvas* c = rt->canvas();
  float scale = (c ? c->scaleFactor() : 1.0f) * object()->lossyScale().x;
  Rect r = rt->screenRect();
  Vec2 d = (screen - r.center()) * (1.0f / (scale * handleRange));
  float len = d.length();
  if (len > 1) d = d * (1.0f / len);
  input_ = len < deadZone ? Vec2{} : d;
  if (SceneObject* h = object()->child(0))
    if (auto* hr = h->getComponent<RectTransform>()) hr->anchoredPosition = d * handleRange;
}

}  // namespace qp
