/*
 * Plain arithmetic on rectangles whose y grows upward; only toTopLeft's result and the picture
 * part of filledPart count from the top.
 */
#include "app/UiGeometry.h"

#include <algorithm>
#include <cmath>

namespace qp::app {

Rect toTopLeft(const Rect& r, float screenHeight) { return {r.x, screenHeight - (r.y + r.h), r.w, r.h}; }

Rect keepAspect(const Rect& r, float pictureW, float pictureH, Vec2 pivot) {
  // Empty sizes come back unchanged, which also avoids dividing by zero.
  if (pictureW <= 0 || pictureH <= 0 || r.w <= 0 || r.h <= 0) return r;
  const float scale = std::min(r.w / pictureW, r.h / pictureH);
  const float w = pictureW * scale, h = pictureH * scale;
  return {r.x + (r.w - w) * pivot.x, r.y + (r.h - h) * pivot.y, w, h};
}

FilledPart filledPart(const Rect& r, FillMethod method, float amount) {
  const float a = std::clamp(amount, 0.0f, 1.0f);
  if (method == FillMethod::Horizontal) return {{r.x, r.y, r.w * a, r.h}, {0, 0, a, 1}};
  // At 0.25 the bottom quarter shows, so the picture part starts at 0.75 from its top.
  return {{r.x, r.y, r.w, r.h * a}, {0, 1 - a, 1, a}};
}

Rect placeText(const Rect& r, float w, float h, TextAnchor alignment) {
  const int a = static_cast<int>(alignment);
  const int column = a % 3, row = a / 3;  // row 0 is the upper one
  const float x = r.x + (r.w - w) * (column * 0.5f);
  // Row 0 takes the full spare height, since y grows upward.
  const float y = r.y + (r.h - h) * ((2 - row) * 0.5f);
  return {std::round(x), std::round(y), w, h};
}

}  // namespace qp::app
