/*
 * Turns anchors, pivot, offsets and scale into rectangles in canvas units and screen pixels. The
 * rectangle queries go through layout, which asks parentFrame for the frame above; that calls
 * layout on the next rectangle up, until a canvas ends the climb. Nothing is cached, so each query
 * climbs afresh and sees the current fields. Tilt stays out of the rectangles and is summed
 * separately.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace qp {

RectTransform* rectOf(SceneObject* object) { return object ? object->getComponent<RectTransform>() : nullptr; }

Canvas* RectTransform::canvas() const {
  for (SceneObject* o = object(); o; o = o->parent())
    if (auto* c = o->getComponent<Canvas>()) return c;
  return nullptr;
}

// Parents with neither component are stepped over, their scale included. If nothing is found, the
// frame is an unscaled, empty rectangle at the origin.
void RectTransform::parentFrame(Affine& toCanvas, Rect& local) const {
  toCanvas = {};
  local = {};
  for (SceneObject* p = object()->parent(); p; p = p->parent()) {
    if (auto* c = p->getComponent<Canvas>()) {
      local = c->canvasRect();
      return;
    }
    if (auto* pr = p->getComponent<RectTransform>()) {
      pr->layout(toCanvas, local);
      return;
    }
  }
}

void RectTransform::layout(Affine& toCanvas, Rect& local) const {
  if (Canvas* c = object()->getComponent<Canvas>()) {
    toCanvas = {};
    local = c->canvasRect();
    return;
  }
  Affine parentToCanvas;
  Rect parentLocal;
  parentFrame(parentToCanvas, parentLocal);
  Vec2 aMin{parentLocal.x + parentLocal.w * anchorMin.x, parentLocal.y + parentLocal.h * anchorMin.y};
  Vec2 aMax{parentLocal.x + parentLocal.w * anchorMax.x, parentLocal.y + parentLocal.h * anchorMax.y};
  Vec2 sz{aMax.x - aMin.x + sizeDelta.x, aMax.y - aMin.y + sizeDelta.y};
  Vec2 pivotPos{aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
                aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y};
  // The local origin is the pivot, so scaling leaves the pivot in place. In a 200 by 100 parent
  // starting at (0, 0), the default fields give pivotPos (100, 50) and local (-50, -50, 100, 100).
  local = {-pivot.x * sz.x, -pivot.y * sz.y, sz.x, sz.y};
  Vec3 s = object()->localScale();
  toCanvas = {{parentToCanvas.scale.x * s.x, parentToCanvas.scale.y * s.y}, parentToCanvas.apply(pivotPos)};
}

Vec2 RectTransform::size() const {
  Affine a;
  Rect l;
  layout(a, l);
  return {l.w, l.h};
}

Rect RectTransform::canvasRect() const {
  Affine a;
  Rect l;
  layout(a, l);
  Vec2 p0 = a.apply({l.x, l.y}), p1 = a.apply({l.x + l.w, l.y + l.h});
  // A negative scale swaps the corners: x ends at 150 and 50 still give x 50 and width 100.
  return {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::abs(p1.x - p0.x), std::abs(p1.y - p0.y)};
}

Rect RectTransform::screenRect() const {
  Canvas* c = canvas();
  float s = c ? c->scaleFactor() : 1.0f;
  Rect r = canvasRect();
  return {r.x * s, r.y * s, r.w * s, r.h * s};
}

Vec2 RectTransform::screenPivot() const {
  Rect r = screenRect();
  return {r.x + r.w * pivot.x, r.y + r.h * pivot.y};
}

float RectTransform::screenRotation() const {
  float deg = 0;
  for (SceneObject* o = object(); o; o = o->parent()) {
    if (o->getComponent<Canvas>()) break;
    float z = o->localEulerAngles().z;
    // Angles above 180 count as negative turns, so 350 under a parent at 20 adds up to 10, not
    // 370.
    deg += z > 180 ? z - 360 : z;
  }
  return deg;
}

}  // namespace qp
