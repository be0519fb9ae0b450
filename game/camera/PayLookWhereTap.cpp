/*
 * Turns an object every frame by the angle of the line to its centre, measured in the x-y plane.
 */
#include "game/camera/PayLookWhereTap.h"

#include <cmath>
#include <numbers>

#include "engine/scene/Registry.h"

namespace qp::game {

void PayLookWhereTap::onFrame() {
  if (!center) return;
  const Vec3 p = object()->position();
  const Vec3 c = center->position();
  const float dx = c.x - p.x, dy = c.y - p.y;
  if (std::sqrt(dx * dx + dy * dy) <= 2) return;
  // The added 90 brings local -y, not +x, onto the line: a centre straight below gives -90 + 90 =
  // 0.
  const float degrees = std::atan2(dy, dx) * 180.0f / std::numbers::pi_v<float> + 90.0f;
  object()->setRotation(Quat::euler({0, 0, degrees}));
}

void registerPayLookWhereTap(Registry& registry) {
  registry.component<PayLookWhereTap>("PayLookWhereTap").field("center", &PayLookWhereTap::center);
}

}  // namespace qp::game
