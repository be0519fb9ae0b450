// The collision world's queries: ray casts and the pairs of a collider.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/physics/Physics.h"
#include "engine/physics/RayBox.h"

namespace qp {

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, LayerMask layerMask,
                      TriggerQuery triggers) {
  const float len = direction.length();
  // Written as negated comparisons so that NaN fails too; a zero direction has no unit vector. An
  // infinite maxDistance passes.
  if (!(len > 0) || !(maxDistance >= 0) || !std::isfinite(len)) return false;
  const Vec3 d = direction / len;
  syncBounds();
  const bool withTriggers = triggers == TriggerQuery::UseGlobal ? queriesHitTriggers : triggers == TriggerQuery::Collide;
  // Turns an infinite maxDistance into the largest finite float, so every accepted t is below the
  // initial infinite bestT.
  const float reach = std::min(maxDistance, std::numeric_limits<float>::max());
  // One mark per cast: an id the grids report again is skipped after its first test.
  const std::uint64_t seen = nextMark();
  float bestT = std::numeric_limits<float>::infinity();
  const Proxy* best = nullptr;
  // Takes the lowest set bit, then clears it: mask 0b0110 visits layer 1, then layer 2. bestT
  // carries over, so a near hit shortens later walks.
  for (LayerMask layers = layerMask & gridsInUse_; layers; layers &= layers - 1) {
    grids_[std::countr_zero(layers)]->forEachAlongRay(
        origin, d, reach,
        [&](std::uint32_t id) {
          const ProxyBox& b = records_[id].box;
          if (marks_[id] == seen) return;
          marks_[id] = seen;
          if (b.trigger && !withTriggers) return;
          float t;
          if (!rayHitsBox(b.box, origin, d, reach, queriesHitStartInside, t)) return;
          const Proxy& p = proxies_[id];
          if (p.collider->isDestroying()) return;
          // Equal distances go to the lower seq, whatever order the grids report in. The stop test
          // below is strict for this reason: a cell entered exactly at bestT may hold a tie.
          if (t < bestT || (t == bestT && best && p.seq < best->seq)) {
            bestT = t;
            best = &p;
          }
        },
        [&](float enter) { return enter > bestT; });
  }
  // On a miss `hit` keeps what the caller had in it.
  if (!best) return false;
  hit.collider = best->collider.get();
  hit.distance = bestT;
  hit.point = origin + d * bestT;
  return true;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, LayerMask layerMask,
                      TriggerQuery triggers) {
  World* w = World::current();
  return w && of(*w).raycast(origin, direction, maxDistance, hit, layerMask, triggers);
}

std::vector<Collider*> Physics::overlapping(const Collider& c) const {
  std::vector<Collider*> out;
  // A negative proxy_ means no entry in proxies_, hence no partners.
  if (c.proxy_ < 0) return out;
  for (const Partner& e : proxies_[c.proxy_].partners) out.push_back(proxies_[e.other].collider.get());
  // Sorting by sequence makes the result independent of the order of the partner list.
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->sequence() < b->sequence(); });
  return out;
}

std::size_t Physics::overlapCount(const Collider& c) const {
  return c.proxy_ < 0 ? 0 : proxies_[c.proxy_].partners.size();
}

}  // namespace qp
