/*
 * Works out the canvas scale, and from it the canvas size, from the application's current screen
 * size at every call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/appsupport/Application.h"

namespace qp {

float Canvas::scaleFactor() const {
  const auto& app = Application::global();
  float w = static_cast<float>(app.screenWidth()), h = static_cast<float>(app.screenHeight());
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float logW = std::log2(w / referenceResolution.x);
  float logH = std::log2(h / referenceResolution.y);
  // Blending logarithms makes doubling and halving cancel out: 3840x540 against 1920x1080 at match
  // 0.5 gives 2^(1 - 1) = 1.
  return std::pow(2.0f, logW + (logH - logW) * m);
}

Rect Canvas::canvasRect() const {
  const auto& app = Application::global();
  float s = scaleFactor();
  return {0, 0, app.screenWidth() / s, app.screenHeight() / s};
}

}  // namespace qp
