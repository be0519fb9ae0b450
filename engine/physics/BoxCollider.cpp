/*
 * Setters that store a differing value before calling shapeChanged, and skip equal ones.
 */
#include "engine/physics/BoxCollider.h"

namespace qp {

void BoxCollider::setCenter(Vec3 c) {
  if (center_ == c) return;
  center_ = c;
  shapeChanged();
}

void BoxCollider::setSize(Vec3 s) {
  if (size_ == s) return;
  size_ = s;
  shapeChanged();
}

}  // namespace qp
