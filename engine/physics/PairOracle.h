#pragma once
// The pairs colliders should be in, found the plain way: every collider tested against every
// other by the rule of a pair (Physics.h), with no grid and nothing kept from one step to the
// next. That is n² tests, so it is for checking only: the tests and the collision world's
// self-check (Physics::setSelfCheck) hold the incremental pairs against it.
#include <vector>

namespace qp {

class Collider;
class Physics;
class World;

// A pair, the collider made first in `first`.
struct ColliderPair {
  const Collider* first;
  const Collider* second;
  bool operator==(const ColliderPair&) const = default;
};

// Whether a collider takes part in pairs now: alive, active and enabled, not queued for
// destruction.
bool takesPart(const Collider& c);

// Every pair among those of `colliders` that take part, in the pairs' creation order (by the
// first collider made, then the second). Two colliders make a pair when they are on two
// different objects, one of them is a trigger, the world's matrix lets their layers meet and
// their closed boxes (bounds()) overlap.
std::vector<ColliderPair> allPairs(const Physics& physics, const std::vector<const Collider*>& colliders);

// The colliders of the world's live graph that take part now.
std::vector<const Collider*> collidersTakingPart(const World& world);

// Whether pair x comes before pair y in creation order.
bool pairBefore(const ColliderPair& x, const ColliderPair& y);

}  // namespace qp
