#include "engine/physics/Physics.h"

#include <algorithm>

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

}  // namespace qp
