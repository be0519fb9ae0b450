#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "engine/physics/RayBox.h"
#include "engine/physics/Rigidbody.h"

namespace qp {

Physics::Physics(World& world) : world_(world) {
  collide_.fill(kAllLayers);
  world_.addPhysicsSystem(this);
  world_.setTransformWatcher(this);
}

Physics::~Physics() {
  world_.removePhysicsSystem(this);
  if (world_.transformWatcher() == this) world_.setTransformWatcher(nullptr);
  for (auto& p : proxies_)
    if (p.collider.isSet()) p.collider->proxy_ = -1;
}

// ---------------------------------------------------------------- settings

void Physics::setLayerCollision(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount || layersCollide(a, b) == collide) return;
  if (collide) {
    collide_[a] |= layerBit(b);
    collide_[b] |= layerBit(a);
  } else {
    collide_[a] &= ~layerBit(b);
    collide_[b] &= ~layerBit(a);
  }
  // Pairs of these layers are tested again at the next step, begun or ended by the new rule.
  for (std::uint32_t id = 0; id < proxies_.size(); ++id) {
    Proxy& p = proxies_[id];
    if (p.listed && (p.layer == a || p.layer == b) && !p.pairsDirty) {
      p.pairsDirty = true;
      pairsDirty_.push_back(id);
    }
  }
}

bool Physics::layersCollide(int a, int b) const {
  return a >= 0 && a < kLayerCount && (collide_[a] & layerBit(b)) != 0;
}

LayerMask Physics::layerCollisionMask(int layer) const {
  return layer >= 0 && layer < kLayerCount ? collide_[layer] : 0;
}

void Physics::setCellSize(float size) {
  if (!(size > 0) || size == cellSize_) return;
  cellSize_ = size;
  for (auto& g : grids_) g.reset();
  for (std::uint32_t id = 0; id < proxies_.size(); ++id) {
    Proxy& p = proxies_[id];
    if (!p.listed) continue;
    p.cells = grid(p.layer).rangeOf(boxes_[id].box);
    grid(p.layer).insert(id, p.cells);
  }
}

BroadphaseGrid& Physics::grid(int layer) {
  if (!grids_[layer]) grids_[layer] = std::make_unique<BroadphaseGrid>(cellSize_);
  return *grids_[layer];
}

std::size_t Physics::colliderCount() const {
  std::size_t n = 0;
  for (const auto& g : grids_)
    if (g) n += g->size();
  return n;
}

std::uint64_t Physics::nextMark() { return ++mark_; }

// ---------------------------------------------------------------- notes

std::uint32_t Physics::proxyFor(Collider& c) {
  if (c.proxy_ >= 0) return std::uint32_t(c.proxy_);
  std::uint32_t id;
  if (!freeProxies_.empty()) {
    id = freeProxies_.back();
    freeProxies_.pop_back();
  } else {
    id = std::uint32_t(proxies_.size());
    proxies_.emplace_back();
    boxes_.emplace_back();
  }
  Proxy& p = proxies_[id];
  p.collider = Ref<Collider>(&c);
  p.seq = c.sequence();
  boxes_[id].object = c.object();
  c.proxy_ = int(id);
  return id;
}

void Physics::freeProxy(std::uint32_t id) {
  proxies_[id].collider->proxy_ = -1;
  proxies_[id] = Proxy{};
  boxes_[id] = ProxyBox{};
  freeProxies_.push_back(id);
}

void Physics::markDirty(std::uint32_t id) {
  Proxy& p = proxies_[id];
  if (p.dirty) return;
  p.dirty = true;
  dirty_.push_back(id);
}

void Physics::colliderChanged(Collider& c) { markDirty(proxyFor(c)); }

void Physics::bodyMoved(Rigidbody& body) { bodies_.push_back(Ref<Rigidbody>(&body)); }

void Physics::transformChanged(SceneObject& object) { moved_.push_back(Ref<SceneObject>(&object)); }

// ---------------------------------------------------------------- keeping the boxes current

void Physics::consumeMoves() {
  if (moved_.empty()) return;
  world_.nextTransformRound();  // objects moved from here on report again
  std::vector<Ref<SceneObject>> moved;
  moved.swap(moved_);
  for (auto& o : moved) {
    if (!o.alive()) continue;
    // The object's colliders and those of its descendants moved with it.
    o->visit([&](SceneObject& x) {
      if (!x.activeInHierarchy()) return false;
      for (const auto& c : x.components())
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->proxy_ >= 0) markDirty(std::uint32_t(col->proxy_));
      return true;
    });
  }
}

void Physics::syncBounds() {
  consumeMoves();
  for (std::uint32_t id : dirty_) {
    Proxy& p = proxies_[id];
    p.dirty = false;
    Collider* c = p.collider.get();
    const bool live = c->isAlive() && c->isActiveAndEnabled() && !c->isDestroying();
    if (live) {
      const Bounds box = c->bounds();
      const int layer = c->layer();
      const CellRange cells = grid(layer).rangeOf(box);
      if (p.listed && (p.layer != layer || !(p.cells == cells))) {
        grids_[p.layer]->remove(id, p.cells);
        p.listed = false;
      }
      if (!p.listed) {
        grid(layer).insert(id, cells);
        p.listed = true;
      }
      boxes_[id].box = box;
      boxes_[id].trigger = c->isTrigger();
      p.cells = cells;
      p.layer = layer;
    } else if (p.listed) {
      grids_[p.layer]->remove(id, p.cells);
      p.listed = false;
    }
    if (!p.pairsDirty) {
      p.pairsDirty = true;
      pairsDirty_.push_back(id);
    }
  }
  dirty_.clear();
}

// ---------------------------------------------------------------- the step

void Physics::physicsStep(World&) {
  applyBodyMoves();
  detect();
  std::vector<Event> events;
  events.swap(events_);
  for (auto& e : events) TriggerDispatch::send(e.kind, *e.a, *e.b, scratchComponents_);
  events.clear();
  if (events_.empty()) events_.swap(events);  // keep the buffer's room for the next step
}

void Physics::applyBodyMoves() {
  if (bodies_.empty()) return;
  std::vector<Ref<Rigidbody>> bodies;
  bodies.swap(bodies_);
  std::sort(bodies.begin(), bodies.end(),
            [](const Ref<Rigidbody>& a, const Ref<Rigidbody>& b) { return a->sequence() < b->sequence(); });
  for (auto& b : bodies) {
    b->pending_ = false;
    if (b.alive() && b->isActiveAndEnabled() && !b->isDestroying()) b->object()->setPosition(b->target_);
  }
}

void Physics::detect() {
  syncBounds();
  for (std::uint32_t id : pairsDirty_) updatePairs(id);
  for (std::uint32_t id : pairsDirty_) {
    Proxy& p = proxies_[id];
    p.pairsDirty = false;
    if (!p.collider->isAlive() && !p.listed && p.partners.empty()) freeProxy(id);
  }
  pairsDirty_.clear();
  settlePairs();

  sortEvents(exits_);
  sortEvents(enters_);
  events_.clear();
  events_.reserve(exits_.size() + enters_.size() + order_.size());
  for (auto& e : exits_) events_.push_back(std::move(e));
  for (auto& e : enters_) events_.push_back(std::move(e));
  for (std::uint32_t id : order_)
    events_.push_back({TriggerDispatch::Kind::Stay, proxies_[pairs_[id].a].collider, proxies_[pairs_[id].b].collider});
  exits_.clear();
  enters_.clear();
}

void Physics::updatePairs(std::uint32_t id) {
  Proxy& p = proxies_[id];
  const ProxyBox& pb = boxes_[id];
  std::vector<std::uint32_t>& found = scratchIds_;
  found.clear();
  if (p.listed) {
    const LayerMask mask = collide_[p.layer];
    const Vec3 pMin = pb.box.min();
    for (int layer = 0; layer < kLayerCount; ++layer) {
      if (!(mask & layerBit(layer)) || !grids_[layer]) continue;
      const BroadphaseGrid& g = *grids_[layer];
      g.forEachIn(p.cells, [&](std::uint32_t qid, int x, int y, bool big) {
        const ProxyBox& q = boxes_[qid];
        if (qid == id || !(pb.trigger || q.trigger) || q.object == pb.object || !pb.box.intersects(q.box)) return;
        // Two boxes that share several cells are taken in one: where their overlap begins.
        if (!big) {
          const Vec3 qMin = q.box.min();
          if (x != g.cellOf(std::max(pMin.x, qMin.x)) || y != g.cellOf(std::max(pMin.y, qMin.y))) return;
        }
        found.push_back(qid);
      });
    }
  }
  // Found now: marked `inSet`; those already paired are re-marked `kept`.
  const std::uint64_t inSet = nextMark(), kept = nextMark();
  for (std::uint32_t qid : found) boxes_[qid].mark = inSet;
  // Backwards: ending a pair moves the list's last entry (already looked at) into its place.
  for (std::size_t i = p.partners.size(); i-- > 0;) {
    const Partner e = p.partners[i];
    if (boxes_[e.other].mark == inSet) boxes_[e.other].mark = kept;
    else endPair(e.pair);
  }
  // A collider queued for destruction makes no new pair; settlePairs ends its old ones.
  for (std::uint32_t qid : found)
    if (boxes_[qid].mark == inSet && !proxies_[qid].collider->isDestroying()) beginPair(id, qid);
}

void Physics::beginPair(std::uint32_t p, std::uint32_t q) {
  if (proxies_[q].seq < proxies_[p].seq) std::swap(p, q);
  std::uint32_t id;
  if (!freePairs_.empty()) {
    id = freePairs_.back();
    freePairs_.pop_back();
  } else {
    id = std::uint32_t(pairs_.size());
    pairs_.emplace_back();
  }
  pairs_[id] = {p, q, false};
  proxies_[p].partners.push_back({q, id});
  proxies_[q].partners.push_back({p, id});
  added_.push_back(id);
  enters_.push_back({TriggerDispatch::Kind::Enter, proxies_[p].collider, proxies_[q].collider});
}

void Physics::endPair(std::uint32_t id) {
  Pair& pr = pairs_[id];
  pr.ended = true;
  auto unlink = [id](std::vector<Partner>& list) {
    for (auto& e : list)
      if (e.pair == id) {
        e = list.back();
        list.pop_back();
        return;
      }
  };
  unlink(proxies_[pr.a].partners);
  unlink(proxies_[pr.b].partners);
  exits_.push_back({TriggerDispatch::Kind::Exit, proxies_[pr.a].collider, proxies_[pr.b].collider});
}

bool Physics::pairLess(std::uint32_t x, std::uint32_t y) const {
  const Pair &a = pairs_[x], &b = pairs_[y];
  const std::uint64_t a0 = proxies_[a.a].seq, b0 = proxies_[b.a].seq;
  return a0 != b0 ? a0 < b0 : proxies_[a.b].seq < proxies_[b.b].seq;
}

void Physics::sortEvents(std::vector<Event>& events) const {
  std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
    const std::uint64_t a0 = x.a->sequence(), b0 = y.a->sequence();
    return a0 != b0 ? a0 < b0 : x.b->sequence() < y.b->sequence();
  });
}

// Ends the pairs of colliders queued for destruction (they are disabled only at the end of the
// frame), drops ended pairs and merges the new ones in, keeping the list in creation order.
void Physics::settlePairs() {
  std::size_t w = 0;
  for (std::size_t r = 0; r < order_.size(); ++r) {
    const std::uint32_t id = order_[r];
    Pair& pr = pairs_[id];
    if (!pr.ended && (proxies_[pr.a].collider->isDestroying() || proxies_[pr.b].collider->isDestroying()))
      endPair(id);
    if (pr.ended) freePairs_.push_back(id);
    else order_[w++] = id;
  }
  order_.resize(w);
  if (added_.empty()) return;
  std::size_t k = 0;
  for (std::uint32_t id : added_) {
    if (pairs_[id].ended) freePairs_.push_back(id);
    else added_[k++] = id;
  }
  added_.resize(k);
  auto less = [this](std::uint32_t x, std::uint32_t y) { return pairLess(x, y); };
  std::sort(added_.begin(), added_.end(), less);
  std::vector<std::uint32_t>& merged = scratchIds_;
  merged.clear();
  merged.reserve(order_.size() + added_.size());
  std::merge(order_.begin(), order_.end(), added_.begin(), added_.end(), std::back_inserter(merged), less);
  order_.swap(merged);
  added_.clear();
}

// ---------------------------------------------------------------- queries

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, LayerMask layerMask,
                      TriggerQuery triggers) {
  const float len = direction.length();
  if (!(len > 0) || !(maxDistance >= 0) || !std::isfinite(len)) return false;
  const Vec3 d = direction / len;
  syncBounds();
  const bool withTriggers = triggers == TriggerQuery::UseGlobal ? queriesHitTriggers : triggers == TriggerQuery::Collide;
  const float reach = std::min(maxDistance, std::numeric_limits<float>::max());
  const std::uint64_t seen = nextMark();
  float bestT = std::numeric_limits<float>::infinity();
  const Proxy* best = nullptr;
  for (int layer = 0; layer < kLayerCount; ++layer) {
    if (!(layerMask & layerBit(layer)) || !grids_[layer]) continue;
    grids_[layer]->forEachAlongRay(
        origin, d, reach,
        [&](std::uint32_t id) {
          ProxyBox& b = boxes_[id];
          if (b.mark == seen) return;
          b.mark = seen;
          if (b.trigger && !withTriggers) return;
          float t;
          if (!rayHitsBox(b.box, origin, d, reach, queriesHitStartInside, t)) return;
          const Proxy& p = proxies_[id];
          if (p.collider->isDestroying()) return;
          if (t < bestT || (t == bestT && best && p.seq < best->seq)) {
            bestT = t;
            best = &p;
          }
        },
        [&](float enter) { return enter > bestT; });
  }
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
  if (c.proxy_ < 0) return out;
  for (const Partner& e : proxies_[c.proxy_].partners) out.push_back(proxies_[e.other].collider.get());
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->sequence() < b->sequence(); });
  return out;
}

std::size_t Physics::overlapCount(const Collider& c) const {
  return c.proxy_ < 0 ? 0 : proxies_[c.proxy_].partners.size();
}

}  // namespace qp
