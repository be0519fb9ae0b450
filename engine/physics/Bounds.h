#pragma once
// An axis-aligned box in world space, given by its centre and half extents. Boxes are closed:
// two boxes that only touch overlap, and a point on a face is inside.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/Math.h"

namespace qp {

struct Bounds {
  Vec3 center;
  Vec3 extents;  // half the size, never negative

  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }

  bool contains(Vec3 p) const {
    return std::fabs(p.x - center.x) <= extents.x && std::fabs(p.y - center.y) <= extents.y &&
           std::fabs(p.z - center.z) <= extents.z;
  }
  // Compared on the centres, |a - b| <= ha + hb per axis, so that boxes placed on exact values
  // touch exactly; all three axes are compared, without branching between them.
  bool intersects(const Bounds& o) const {
    return (std::fabs(center.x - o.center.x) <= extents.x + o.extents.x) &
           (std::fabs(center.y - o.center.y) <= extents.y + o.extents.y) &
           (std::fabs(center.z - o.center.z) <= extents.z + o.extents.z);
  }
};

// The world box of a local box (centre and size in the object's own space) on an object with
// this world position, rotation and scale: the box's centre goes through the full transform,
// and the result encloses the turned box. A mirrored scale counts by its size; turns by whole
// right angles (the cat looking the other way) are snapped, so they give exact boxes.
Bounds turnedWorldBox(const Vec3& position, const Quat& rotation, const Vec3& scale, const Vec3& localCenter,
                      const Vec3& localSize);

// Whether a rotation is the identity bit for bit (a rotation with a negative zero is not: it
// takes the matrix's way, which gives the same box): one comparison of the four parts at once.
inline bool isUnturned(const Quat& rotation) {
  static_assert(sizeof(Quat) == 4 * sizeof(float));
  std::uint32_t bits[4];
  std::memcpy(bits, &rotation, sizeof bits);
  return (bits[0] | bits[1] | bits[2] | (bits[3] ^ 0x3F800000u)) == 0;
}

// A local box on an unturned object with this scale, as an offset from the object's position
// and half extents. False when a part is infinite or NaN (or a sum too large for a float): such
// a box takes the matrix's way, which turns them into NaN alike.
inline bool unturnedOffset(const Vec3& scale, const Vec3& localCenter, const Vec3& localSize, Vec3& offset,
                           Vec3& extents) {
  const float cx = localCenter.x * scale.x, cy = localCenter.y * scale.y, cz = localCenter.z * scale.z;
  const float hx = localSize.x * scale.x * 0.5f, hy = localSize.y * scale.y * 0.5f, hz = localSize.z * scale.z * 0.5f;
  if (!std::isfinite(cx + cy + cz + hx + hy + hz)) return false;
  offset = {cx, cy, cz};
  extents = {std::fabs(hx), std::fabs(hy), std::fabs(hz)};
  return true;
}

// The same, with the common case of a box that is not turned worked out here: what the
// identity matrix would give, without it. Inline, since it runs for every moved box each step.
inline Bounds worldBox(const Vec3& position, const Quat& rotation, const Vec3& scale, const Vec3& localCenter,
                       const Vec3& localSize) {
  Vec3 offset, extents;
  if (isUnturned(rotation) && unturnedOffset(scale, localCenter, localSize, offset, extents))
    return {{position.x + offset.x, position.y + offset.y, position.z + offset.z}, extents};
  return turnedWorldBox(position, rotation, scale, localCenter, localSize);
}

}  // namespace qp
