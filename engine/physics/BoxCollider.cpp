#include "engine/physics/BoxCollider.h"

namespace qp {

Bounds BoxCollider::bounds() const {
  const SceneObject* o = object();
  // A root's world transform is its own one.
  if (!o->parent()) return worldBox(o->localPosition(), o->localRotation(), o->localScale(), center_, size_);
  return worldBox(o->position(), o->rotation(), o->lossyScale(), center_, size_);
}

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
