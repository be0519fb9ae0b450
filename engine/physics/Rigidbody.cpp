/*
 * Queues a body's move: repeated calls replace the target but register the body once.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace qp {

void Rigidbody::MovePosition(Vec3 target) {
  target_ = target;
  if (pending_ || !world()) return;
  pending_ = true;
  Physics::of(*world()).bodyMoved(*this);
}

}  // namespace qp
