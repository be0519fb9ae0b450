#include "engine/physics/PairOracle.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace qp {

namespace {
// What the rule of a pair reads of a collider, read once per collider rather than once per pair.
struct Entry {
  Bounds box;
  const SceneObject* object;
  const Collider* collider;
  LayerMask layer, meets;  // its layer's bit, and the layers the matrix lets it meet
  bool trigger;
};

bool makePair(const Entry& a, const Entry& b) {
  return a.object != b.object && (a.trigger || b.trigger) && (a.meets & b.layer) != 0 && a.box.intersects(b.box);
}
}  // namespace

bool takesPart(const Collider& c) { return c.isAlive() && c.isActiveAndEnabled() && !c.isDestroying(); }

bool pairBefore(const ColliderPair& x, const ColliderPair& y) {
  const auto key = [](const ColliderPair& p) { return std::pair(p.first->sequence(), p.second->sequence()); };
  return key(x) < key(y);
}

std::vector<ColliderPair> allPairs(const Physics& physics, const std::vector<const Collider*>& colliders) {
  std::vector<Entry> live;
  for (const Collider* c : colliders)
    if (takesPart(*c))
      live.push_back({c->bounds(), c->object(), c, layerBit(c->layer()), physics.layerCollisionMask(c->layer()),
                      c->isTrigger()});
  std::sort(live.begin(), live.end(),
            [](const Entry& a, const Entry& b) { return a.collider->sequence() < b.collider->sequence(); });
  // The made-first collider before the other throughout, so the pairs come out in creation order.
  std::vector<ColliderPair> out;
  for (std::size_t i = 0; i < live.size(); ++i)
    for (std::size_t j = i + 1; j < live.size(); ++j)
      if (makePair(live[i], live[j])) out.push_back({live[i].collider, live[j].collider});
  return out;
}

std::vector<const Collider*> collidersTakingPart(const World& world) {
  std::vector<const Collider*> out;
  for (const Collider* c : world.findComponents<Collider>())
    if (takesPart(*c)) out.push_back(c);
  return out;
}

}  // namespace qp
