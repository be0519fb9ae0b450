/*
 * Builds rotations from an axis, Euler degrees or a facing direction, turns vectors by them and
 * reads Euler degrees back. euler() composes yaw * pitch * roll and eulerAngles() takes apart that
 * same product, so the two must change together.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace qp {

Quat Quat::axisAngle(Vec3 axis, float degrees) {
  Vec3 a = axis.normalized();
  float h = degrees * kDegToRad * 0.5f;
  float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::euler(Vec3 d) {
  return axisAngle({0, 1, 0}, d.y) * axisAngle({1, 0, 0}, d.x) * axisAngle({0, 0, 1}, d.z);
}

// Equals q * v * q^-1 through two cross products, which holds only for a unit quaternion.
Vec3 Quat::rotate(Vec3 v) const {
  Vec3 q{x, y, z};
  Vec3 t = q.cross(v) * 2.0f;
  return v + t * w + q.cross(t);
}

static float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative plus 360 can round to 360 itself; snapping to 0 keeps the result below it.
  if (a >= 360.0f - 1e-4f) a = 0;
  return a;
}

Vec3 Quat::eulerAngles() const {
  // Decompose R = Ry(yaw) * Rx(pitch) * Rz(roll).
  float sinPitch = std::clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
  float pitch = std::asin(sinPitch);
  float yawA, roll;
  if (std::fabs(sinPitch) < 0.9999f) {
    yawA = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    roll = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
  } else {
    // At the poles yaw and roll share an axis, so yaw takes both: euler({90, 30, 10}) reads back
    // as about {90, 20, 0}.
    yawA = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    roll = 0;
  }
  return {wrap360(pitch * kRadToDeg), wrap360(yawA * kRadToDeg), wrap360(roll * kRadToDeg)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.length() == 0) return {};
  Vec3 r = up.cross(f).normalized();
  if (r.length() == 0) r = Vec3{1, 0, 0};
  Vec3 u = f.cross(r);
  // Rotation matrix with columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float tr = m00 + m11 + m22;
  Quat q;
  // A half turn has trace -1, which would make this divisor 0; facing -z takes the m11 branch
  // instead, with s = 4 and y = 1.
  if (tr > 0) {
    float s = std::sqrt(tr + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q;
}

}  // namespace qp
