#include "engine/physics/Bounds.h"

namespace qp {

namespace {

// Entries of a rotation matrix within this of 0 or ±1 are taken as exact: a yaw of 180° comes
// out of sin/cos with a residue of a few 1e-8 that would otherwise widen boxes by an ulp.
constexpr float kSnap = 1e-6f;

float snap(float v) {
  if (std::fabs(v) < kSnap) return 0;
  if (std::fabs(v - 1) < kSnap) return 1;
  if (std::fabs(v + 1) < kSnap) return -1;
  return v;
}

struct Matrix3 {
  float m[3][3];
  Vec3 apply(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  Vec3 applyAbs(Vec3 v) const {
    return {std::fabs(m[0][0]) * v.x + std::fabs(m[0][1]) * v.y + std::fabs(m[0][2]) * v.z,
            std::fabs(m[1][0]) * v.x + std::fabs(m[1][1]) * v.y + std::fabs(m[1][2]) * v.z,
            std::fabs(m[2][0]) * v.x + std::fabs(m[2][1]) * v.y + std::fabs(m[2][2]) * v.z};
  }
};

Matrix3 matrixOf(Quat q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  Matrix3 r{{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
             {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
             {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}}};
  for (auto& row : r.m)
    for (float& v : row) v = snap(v);
  return r;
}

}  // namespace

Bounds turnedWorldBox(const Vec3& position, const Quat& rotation, const Vec3& scale, const Vec3& localCenter,
                      const Vec3& localSize) {
  const Matrix3 m = matrixOf(rotation);
  Vec3 half = localSize.scaled(scale) * 0.5f;
  half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
  return {position + m.apply(localCenter.scaled(scale)), m.applyAbs(half)};
}

}  // namespace qp
