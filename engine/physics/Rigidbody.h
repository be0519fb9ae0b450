#pragma once
// A body moved by the game: MovePosition records where the body should be, and the physics
// step puts it there (after the per-step callbacks and the routines, before the trigger tests),
// so the triggers of that very step see the new place. There are no forces, no gravity and
// no contact response; isKinematic is kept for the scenes' sake and changes nothing.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace qp {

class Rigidbody : public Component {
 public:
  bool isKinematic = false;

  // The last target given before the step wins. Dropped if the body is not active and
  // enabled when the step comes.
  void MovePosition(Vec3 target);
  // Where the body is now (its object's world position); a pending move is not applied yet.
  Vec3 position() const { return object()->position(); }
  bool hasPendingMove() const { return pending_; }

 private:
  friend class Physics;
  Vec3 target_{};
  bool pending_ = false;
};

}  // namespace qp
