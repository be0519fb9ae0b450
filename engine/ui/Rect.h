#pragma once
#include "engine/core/Math.h"

namespace qp {

// An axis-aligned rectangle; y grows upward (origin at the bottom left of the screen).
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool operator==(const Rect&) const = default;
};

}  // namespace qp
