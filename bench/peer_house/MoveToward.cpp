#include "bench/peer_house/MoveToward.h"

#include <cmath>

namespace qp::peerhouse {

Vec2 moveToward(Vec2 from, Vec2 to, float delta) {
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  // Within a step, or too close to divide by: arrive.
  if (len <= delta || double(len) < 1e-5) return to;
  const float ux = dx / len, uy = dy / len;
  const float sx = ux * delta, sy = uy * delta;
  return {from.x + sx, from.y + sy};
}

}  // namespace qp::peerhouse
