#pragma once
// A box collider: a box of `size` around `center`, both in the object's own space, so the box
// follows the object's world position, rotation and scale (a mirrored or turned cat keeps its
// box; any turn gives the axis-aligned box around the turned one).
#include "engine/physics/Collider.h"

namespace qp {

class BoxCollider final : public Collider {
 public:
  // Inline: the collision world reads it for every moved box, knowing the class.
  Bounds bounds() const override {
    const SceneObject* o = object();
    // A root's world transform is its own one.
    if (!o->parent()) return worldBox(o->localPosition(), o->localRotation(), o->localScale(), center_, size_);
    return worldBox(o->position(), o->rotation(), o->lossyScale(), center_, size_);
  }

  Vec3 center() const { return center_; }
  void setCenter(Vec3 c);
  Vec3 size() const { return size_; }
  void setSize(Vec3 s);

 private:
  friend void registerEngineComponents(Registry& registry);
  Vec3 center_{};
  Vec3 size_{1, 1, 1};
};

}  // namespace qp
