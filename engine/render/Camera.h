#pragma once
// An orthographic camera looking along +z from its object's position: `orthographicSize` is half
// the height of the view in world units; the width follows the screen's aspect.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Color.h"

namespace qp {

class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color backgroundColor{0.1f, 0.1f, 0.15f, 1};

  // x, y in pixels from the bottom left of the screen; z the distance in front of the camera.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  float pixelsPerUnit() const;

  // The first active camera on an object tagged "MainCamera", else the first active camera.
  static Camera* main();
};

}  // namespace qp
