#pragma once
// The rectangle of an interface object, anchored in its parent's rectangle. The anchors are
// fractions of the parent (0..1); between them the rectangle stretches, and sizeDelta adds to
// that; anchoredPosition moves the pivot from its anchor point. The object's local scale scales
// it (and its children) around the pivot; its local z rotation tilts how it is drawn.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace qp {

class Canvas;

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};

  // The canvas this rectangle belongs to (nearest above it), or null.
  Canvas* canvas() const;
  // The rectangle in canvas units and in screen pixels (origin bottom left, y up).
  Rect canvasRect() const;
  Rect screenRect() const;
  // Its size in its own units (before the scale of it and its parents).
  Vec2 size() const;
  // Degrees of tilt on screen, counter-clockwise, summed over the parents.
  float screenRotation() const;
  // The point of the rectangle that the pivot names, in screen pixels.
  Vec2 screenPivot() const;

 private:
  struct Affine {
    Vec2 scale{1, 1};
    Vec2 offset{};
    Vec2 apply(Vec2 p) const { return {p.x * scale.x + offset.x, p.y * scale.y + offset.y}; }
  };
  // Local units of this rectangle to canvas units, and its local rectangle.
  void layout(Affine& toCanvas, Rect& local) const;
  void parentFrame(Affine& toCanvas, Rect& local) const;
  friend class Canvas;
};

// The parent rectangle of an object's children: its RectTransform, else the canvas on it.
RectTransform* rectOf(SceneObject* object);

}  // namespace qp
