#pragma once
// A flat box in the x/y plane, read only for its world bounds (a room's floor area). It takes
// no part in trigger events or ray casts.
#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"

namespace qp {

class BoxCollider2D : public Component {
 public:
  Vec2 offset;       // centre in the object's own space
  Vec2 size{1, 1};

  // The world box at the object's depth, with no depth of its own.
  Bounds bounds() const;
};

}  // namespace qp
