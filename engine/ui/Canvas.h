#pragma once
// A screen-space canvas: the root of an interface. Its children are laid out in canvas units,
// which scale with the screen so that a layout made for the reference resolution fits any
// screen: the scale follows the width (match 0), the height (match 1) or a blend of the two.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace qp {

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;
  int sortOrder = 0;

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // The canvas in canvas units: (0, 0) to the screen size divided by the scale.
  Rect canvasRect() const;
};

}  // namespace qp
