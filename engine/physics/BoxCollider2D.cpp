/*
 * Passes the flat box to worldBox as a 3D box of zero depth.
 */
#include "engine/physics/BoxCollider2D.h"

namespace qp {

Bounds BoxCollider2D::bounds() const {
  const SceneObject* o = object();
  return worldBox(o->position(), o->rotation(), o->lossyScale(), {offset.x, offset.y, 0}, {size.x, size.y, 0});
}

}  // namespace qp
