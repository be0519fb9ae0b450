#pragma once
// Where a ray first meets a closed box: the slab test on each axis.
#include <algorithm>
#include <limits>

#include "engine/physics/Bounds.h"

namespace qp {

// `d` is a unit direction. A box that holds the origin (its surface counts) is a hit at 0 when
// `startInside` is set and no hit otherwise. A box first met beyond `maxDistance` is no hit.
inline bool rayHitsBox(const Bounds& b, Vec3 o, Vec3 d, float maxDistance, bool startInside, float& t) {
  float tIn = -std::numeric_limits<float>::infinity(), tOut = std::numeric_limits<float>::infinity();
  const float org[3] = {o.x, o.y, o.z}, dir[3] = {d.x, d.y, d.z};
  const float lo[3] = {b.center.x - b.extents.x, b.center.y - b.extents.y, b.center.z - b.extents.z};
  const float hi[3] = {b.center.x + b.extents.x, b.center.y + b.extents.y, b.center.z + b.extents.z};
  for (int a = 0; a < 3; ++a) {
    if (dir[a] == 0) {
      if (org[a] < lo[a] || org[a] > hi[a]) return false;
      continue;
    }
    float t1 = (lo[a] - org[a]) / dir[a], t2 = (hi[a] - org[a]) / dir[a];
    if (t1 > t2) std::swap(t1, t2);
    tIn = std::max(tIn, t1);
    tOut = std::min(tOut, t2);
    if (tIn > tOut) return false;
  }
  if (tOut < 0) return false;
  if (tIn <= 0) {
    if (!startInside) return false;
    t = 0;
    return true;
  }
  if (tIn > maxDistance) return false;
  t = tIn;
  return true;
}

}  // namespace qp
