#include "engine/physics/Physics.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "engine/physics/BoxCollider.h"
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
  for (auto& p : proxies_) {
    if (p.collider.isSet()) p.collider->proxy_ = -1;
    if (p.object.isSet()) p.object->setWatcherSlot(kNone);
  }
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
  for (std::uint32_t id = 0; id < records_.size(); ++id) {
    ProxyBox& p = records_[id].box;
    if (p.listed && (p.layer == a || p.layer == b)) {
      records_[id].memo.valid = false;
      if (!p.pairsDirty) {
        p.pairsDirty = true;
        pairsDirty_.push_back(id);
      }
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
  gridsInUse_ = 0;
  for (auto& v : layerVersions_) ++v;
  for (auto& r : records_) r.memo.valid = false;  // every box is in other cells now
  for (std::uint32_t id = 0; id < records_.size(); ++id) {
    ProxyBox& b = records_[id].box;
    if (!b.listed) continue;
    b.cells = grid(b.layer).rangeOf(b.box);
    grid(b.layer).insert(id, b.cells);
  }
}

BroadphaseGrid& Physics::makeGrid(int layer) {
  grids_[layer] = std::make_unique<BroadphaseGrid>(cellSize_);
  gridsInUse_ |= layerBit(layer);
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
    records_.emplace_back();
    testedAt_.emplace_back();
    localBoxes_.emplace_back();
    dirty_.push_back(0);
    marks_.push_back(0);
    heard_.emplace_back();
  }
  SceneObject* object = c.object();
  Proxy& p = proxies_[id];
  p.collider = Ref<Collider>(&c);
  p.object = Ref<SceneObject>(object);
  p.seq = c.sequence();
  heard_[id].collider = &c;
  ProxyBox& b = records_[id].box;
  b.collider = &c;
  b.plainBox = dynamic_cast<BoxCollider*>(&c) != nullptr;
  b.object = object;
  // First in the object's chain: the object keeps its first record in its watcher slot.
  b.nextOnObject = object->watcherSlot();
  object->setWatcherSlot(id);
  c.proxy_ = int(id);
  return id;
}

void Physics::freeProxy(std::uint32_t id) {
  // Out of its object's chain first (the record holds the object, destroyed or not).
  SceneObject* object = proxies_[id].object.get();
  const std::uint32_t next = records_[id].box.nextOnObject;
  if (object->watcherSlot() == id) {
    object->setWatcherSlot(next);
  } else {
    for (std::uint32_t k = object->watcherSlot(); k != kNone; k = records_[k].box.nextOnObject)
      if (records_[k].box.nextOnObject == id) {
        records_[k].box.nextOnObject = next;
        break;
      }
  }
  proxies_[id].collider->proxy_ = -1;
  proxies_[id] = Proxy{};
  records_[id].box = ProxyBox{};
  records_[id].memo = TestMemo{};
  localBoxes_[id] = LocalBox{};
  heard_[id] = Hearers{};
  freeProxies_.push_back(id);
}

Bounds Physics::boundsOf(const ProxyBox& b) {
  return b.plainBox ? static_cast<const BoxCollider*>(b.collider)->BoxCollider::bounds() : b.collider->bounds();
}

// A collider's box read in full, keeping its offset and half extents for the moves to come when
// it is a box collider on an unturned root object (see LocalBox). The same arithmetic as
// BoxCollider::bounds, so the box is the same to the bit either way.
Bounds Physics::readBox(std::uint32_t id) {
  const ProxyBox& b = records_[id].box;
  LocalBox& k = localBoxes_[id];
  records_[id].box.offsetKept = false;
  const SceneObject& o = *b.object;
  Vec3 offset, extents;
  if (b.plainBox && !o.parent() && isUnturned(o.localRotation())) {
    const auto& c = static_cast<const BoxCollider&>(*b.collider);
    const Vec3 scale = o.localScale();
    if (unturnedOffset(scale, c.center(), c.size(), offset, extents)) {
      k.offset = BroadphaseGrid::Floats{offset.x, offset.y, offset.z, 0};
      k.extents = BroadphaseGrid::Floats{extents.x, extents.y, extents.z, 0};
      static_assert(sizeof k.scale == sizeof scale);
      std::memcpy(k.scale, &scale, sizeof k.scale);
      records_[id].box.offsetKept = true;
      const Vec3 p = o.localPosition();
      return {{p.x + offset.x, p.y + offset.y, p.z + offset.z}, extents};
    }
  }
  return boundsOf(b);
}

// The box of a collider that only moved, in lanes, and stored in its record: read when its object
// reported the move (kBoxRead), or now as the object's position plus what readBox kept, while the
// object is still a root, unturned and of the scale it was kept for (compared as bits, as a
// zero's sign would change the sums), else read in full. Inlined: it runs for every moved box in
// every step.
[[gnu::always_inline]] inline Physics::BoxLanes Physics::movedBox(std::uint32_t id) {
  ProxyBox& b = records_[id].box;
  if (b.moved == kOffsetBox) {
    const LocalBox& k = localBoxes_[id];
    const SceneObject& o = *b.object;
    const Vec3 scale = o.localScale();
    std::uint32_t bits[3];
    std::memcpy(bits, &scale, sizeof bits);
    if (!o.parent() && isUnturned(o.localRotation()) &&
        ((bits[0] ^ k.scale[0]) | (bits[1] ^ k.scale[1]) | (bits[2] ^ k.scale[2])) == 0) {
      const Vec3 p = o.localPosition();
      const BroadphaseGrid::Floats center = BroadphaseGrid::Floats{p.x, p.y, p.z, 0} + k.offset;
      // All four lanes of the centre, the fourth on extents.x, which is stored right after.
      static_assert(offsetof(Bounds, extents) == sizeof(float) * 3);
      char* box = reinterpret_cast<char*>(&b.box);
      std::memcpy(box + offsetof(Bounds, center), &center, sizeof center);
      std::memcpy(box + offsetof(Bounds, extents), &k.extents, sizeof b.box.extents);
      return {center, k.extents};
    }
    b.box = readBox(id);
  }
  return {BroadphaseGrid::centerOf(b.box), BroadphaseGrid::extentsOf(b.box)};
}

void Physics::markDirty(std::uint32_t id) {
  ProxyBox& p = records_[id].box;
  if (p.dirty) return;
  p.dirty = true;
  dirty_[dirtyCount_++] = id;
}

void Physics::markObject(const SceneObject& object) {
  for (std::uint32_t id = object.watcherSlot(); id != kNone; id = records_[id].box.nextOnObject) {
    records_[id].box.moved = kChanged;  // all of it is read at the step
    markDirty(id);
  }
}

void Physics::colliderChanged(Collider& c) {
  const std::uint32_t id = proxyFor(c);
  records_[id].memo.valid = false;  // more than a move: its pairs are tested again
  records_[id].box.moved = kChanged;  // and all of it is read again
  markDirty(id);
}

void Physics::bodyMoved(Rigidbody& body) { bodies_.push_back(Ref<Rigidbody>(&body)); }

// Most movers have no children, and such an object reports every move: each of its listed
// colliders that has not changed otherwise is marked as only moved. Most of those are box
// colliders on root objects that are not turned, whose box is the object's position plus the
// offset kept for it (offsetKept): the step's pass works that out, over the marked records in
// order (kOffsetBox), and reads the box in full should the object have been turned, rescaled or
// given a parent meanwhile, which also drops the offset. Any other box is read at once, while
// the object is at hand (kBoxRead), and the pass only files it in its cells. An object with
// children is walked at the step, so that its tree is seen as it is then. Colliders that join a
// marked object later in the step are marked as they are enabled.
void Physics::transformChanged(SceneObject& object) {
  if (object.childCount() == 0) {
    if (!object.activeInHierarchy()) return;
    bool toRead = false;
    for (std::uint32_t id = object.watcherSlot(); id != kNone; id = records_[id].box.nextOnObject) {
      ProxyBox& b = records_[id].box;
      if (b.listed && (!b.dirty || b.moved != kChanged)) {
        b.moved = b.offsetKept ? kOffsetBox : kBoxRead;
        toRead |= !b.offsetKept;
      }
      if (b.dirty) continue;
      b.dirty = true;
      dirty_[dirtyCount_++] = id;
    }
    if (toRead) readMovedBoxes(object);
    return;
  }
  markTree(object);
}

// The boxes of an object's colliders that its report marked kBoxRead, read now. Apart from
// transformChanged, so that the loop there, for the usual mover, need not keep room for a call.
// A child's box (the usual case here) can keep no offset: it is read as it is, without readBox's
// attempt at one.
[[gnu::noinline]] void Physics::readMovedBoxes(const SceneObject& object) {
  const bool child = object.parent() != nullptr;
  for (std::uint32_t id = object.watcherSlot(); id != kNone; id = records_[id].box.nextOnObject) {
    ProxyBox& b = records_[id].box;
    if (b.moved == kBoxRead) b.box = child ? boundsOf(b) : readBox(id);
  }
}

// Apart from transformChanged, so that its few instructions for a mover without children need
// not make room for a Ref's.
[[gnu::noinline]] void Physics::markTree(SceneObject& object) { moved_.push_back(Ref<SceneObject>(&object)); }

// ---------------------------------------------------------------- keeping the boxes current

void Physics::consumeMoves() {
  world_.nextTransformRound();  // objects moved from here on report again
  if (moved_.empty()) return;
  std::vector<Ref<SceneObject>> moved;
  moved.swap(moved_);
  for (auto& o : moved) {
    if (!o.alive()) continue;
    // The object's colliders and those of its descendants moved with it.
    o->visit([&](SceneObject& x) {
      if (!x.activeInHierarchy()) return false;
      markObject(x);
      return true;
    });
  }
}

// A box that only moved since its last full test keeps its pairs without a test when nothing it
// was tested against changed (the same extents, cells among those it looked into, no change in
// the grids it looked into) and its centre lies within the room that test left (the tests'
// rounding already taken off): then every test would come out as it did. What the box itself
// says is asked as soon as its box is read; whether the grids changed, once all boxes are read,
// from the stamp kept for it (detect).
namespace {
using Floats4 = BroadphaseGrid::Floats;
using Ints4 = BroadphaseGrid::Ints;
using Halves = std::uint64_t __attribute__((vector_size(16)));
// Four values from `p` on: three of a Vec3 or a float[3] and what follows it in the same record,
// which the comparisons below leave out.
template <class V>
V load4(const void* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
}  // namespace

// Whether the box lies as its last test left room for: the centre inside the room (open), the
// same half extents, and cells among those looked into. All of it side by side, four lanes at a
// time (GCC/Clang vector types): it is asked for every moved box in every step. The box and its
// cells come in lanes, not from the record, where they have just been written.
[[gnu::always_inline]] inline bool Physics::keepsRoom(const BoxLanes& b, const Ints4& cells, const TestMemo& m) {
  static_assert(offsetof(TestMemo, extents) + sizeof(Vec3) + sizeof(float) <= sizeof(TestMemo),
                "the fourth lanes read lie inside the memo");
  const Ints4 inRoom = (load4<Floats4>(m.low) < b.center) & (b.center < load4<Floats4>(m.high));
  const Ints4 sameExtents = b.extents == load4<Floats4>(&m.extents);
  // The fourth lane of those is not part of the box: taken as true.
  const Ints4 boxOk = (inRoom & sameExtents) | Ints4{0, 0, 0, -1};
  // m.x0 <= x0, m.y0 <= y0, x1 <= m.x1, y1 <= m.y1.
  const Ints4 mc = load4<Ints4>(&m.cells);
  const Ints4 inCells = __builtin_shufflevector(mc, cells, 0, 1, 6, 7) <= __builtin_shufflevector(cells, mc, 0, 1, 6, 7);
  const Halves all = Halves(boxOk & inCells);
  return (all[0] & all[1]) == ~std::uint64_t{0};
}

// Inlined: it runs for every moved box in every step.
[[gnu::always_inline]] inline void Physics::queueMovedPairs(std::uint32_t id, const BoxLanes& box, const Ints4& cells) {
  ProxyBox& b = records_[id].box;
  if (b.pairsDirty) return;
  const TestMemo& m = records_[id].memo;
  if (m.valid & b.listed && keepsRoom(box, cells, m)) {
    keptIfSteady_.push_back({m.stamp, id, b.layer});
    return;
  }
  queueTest(id);
}

void Physics::queuePairs(std::uint32_t id) {
  const ProxyBox& b = records_[id].box;
  queueMovedPairs(id, {BroadphaseGrid::centerOf(b.box), BroadphaseGrid::extentsOf(b.box)}, BroadphaseGrid::lanesOf(b.cells));
}

void Physics::queueTest(std::uint32_t id) {
  ProxyBox& b = records_[id].box;
  if (b.pairsDirty) return;
  b.pairsDirty = true;
  pairsDirty_.push_back(id);
}

void Physics::syncBounds() {
  consumeMoves();
  // A listed collider that only moved is live as it was unless something is queued for
  // destruction (every other change reaches colliderChanged).
  const bool destroyRequested = world_.destructionQueued();
  // The layers whose boxes changed get a new version once, after the loop.
  LayerMask changed = 0;
  for (std::size_t i = 0; i < dirtyCount_; ++i) {
    const std::uint32_t id = dirty_[i];
    ProxyBox& p = records_[id].box;
    p.dirty = false;
    if (p.moved != kChanged && !destroyRequested) {
      // The box and its cells are worked on in lanes and only stored: read back at once, the
      // record's fresh floats would wait for the stores.
      const BoxLanes box = movedBox(id);
      p.moved = kChanged;
      BroadphaseGrid& g = *grids_[p.layer];
      Ints4 cells = g.cellsOf(box.center, box.extents);
      if (!BroadphaseGrid::same(cells, BroadphaseGrid::lanesOf(p.cells))) {
        const CellRange to = BroadphaseGrid::toRange(cells);
        g.move(id, p.cells, to);
        p.cells = to;
      }
      changed |= layerBit(p.layer);
      queueMovedPairs(id, box, cells);
      continue;
    }
    p.moved = kChanged;
    const Collider* c = p.collider;
    const bool live = c->isAlive() && c->isActiveAndEnabled() && !c->isDestroying();
    if (live) {
      const Bounds box = readBox(id);
      const int layer = c->layer();
      BroadphaseGrid& g = grid(layer);
      const CellRange cells = g.rangeOf(box);
      if (p.listed && (p.layer != layer || !(p.cells == cells))) {
        grids_[p.layer]->remove(id, p.cells);
        changed |= layerBit(p.layer);
        p.listed = false;
      }
      if (!p.listed) {
        g.insert(id, cells);
        p.listed = true;
      }
      p.box = box;
      p.trigger = c->isTrigger();
      p.cells = cells;
      p.layer = std::uint8_t(layer);
      changed |= layerBit(layer);
    } else if (p.listed) {
      grids_[p.layer]->remove(id, p.cells);
      changed |= layerBit(p.layer);
      p.listed = false;
    }
    queuePairs(id);
  }
  dirtyCount_ = 0;
  for (; changed; changed &= changed - 1) ++layerVersions_[std::countr_zero(changed)];
}

// ---------------------------------------------------------------- the step

// Who hears a collider's stays, cached until the world's active components change: most pairs
// in a crowded house are heard by nobody, and nearly all the others by one component.
const Physics::Hearers& Physics::hearers(std::uint32_t id) {
  const std::uint64_t version = world_.componentsVersion();
  Hearers& h = heard_[id];
  if (h.version != version) {
    h.version = version;
    h.count = TriggerDispatch::stayHearers(*h.collider->object(), h.first);
  }
  return h;
}

void Physics::physicsStep(World&) {
  applyBodyMoves();
  detect();
  if (selfCheck_) checkPairs();
  std::vector<Event> events;
  events.swap(events_);
  for (auto& e : events) TriggerDispatch::send(e.kind, *e.a, *e.b, scratchComponents_);
  events.clear();
  if (events_.empty()) events_.swap(events);  // keep the buffer's room for the next step
  // The stays, one for every pair present after the tests, straight from the list of pairs:
  // no callback changes it (only the next step's tests do), and the pairs' records hold both
  // colliders until then. By index, as a callback that makes a collider may move the records.
  // In a step where no pair is heard by anyone, there is nothing to send.
  if (world_.componentsVersion() != pairsHeardAt_) {
    pairsHeardAt_ = world_.componentsVersion();
    heardPairs_ = 0;
    for (const Ordered& o : order_) {
      Pair& pr = pairs_[o.pair];
      pr.heard = staysHeard(pr.a) || staysHeard(pr.b);
      heardPairs_ += pr.heard;
    }
  }
  if (heardPairs_ == 0) return;
  sortPairs();
  // Each side is asked afresh (by value: a callback that makes a collider may move the
  // records), as the first side's callback may change who hears on the second.
  using Kind = TriggerDispatch::Kind;
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const std::uint32_t pa = order_[i].a, pb = order_[i].b;
    const Hearers ha = hearers(pa);
    if (ha.count == 0 && !staysHeard(pb)) continue;
    Collider* a = ha.collider;
    Collider* b = heard_[pb].collider;
    if (ha.count == 1) TriggerDispatch::sendStay(*ha.first, *b);
    else if (ha.count > 1) TriggerDispatch::sendTo(Kind::Stay, *a, *b, scratchComponents_);
    const Hearers hb = hearers(pb);
    if (hb.count == 1) TriggerDispatch::sendStay(*hb.first, *a);
    else if (hb.count > 1) TriggerDispatch::sendTo(Kind::Stay, *b, *a, scratchComponents_);
  }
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

// A layer whose boxes have stayed as they were for a few steps is packed for the tests that
// look into it (see PackedCells); a layer that changes is read from its grid.
void Physics::packSteadyLayers() {
  for (LayerMask layers = gridsInUse_; layers; layers &= layers - 1) {
    const int l = std::countr_zero(layers);
    if (layerVersions_[l] != testedVersion_[l]) {
      testedVersion_[l] = layerVersions_[l];
      steadySteps_[l] = 0;
      packed_[l].drop();
      continue;
    }
    if (steadySteps_[l] < kSteadySteps) ++steadySteps_[l];
    if (steadySteps_[l] == kSteadySteps && !packed_[l].builtFor(layerVersions_[l]))
      packed_[l].build(*grids_[l], layerVersions_[l], [this](std::uint32_t id) {
        const ProxyBox& b = records_[id].box;
        return PackedBox{b.box, b.object, id, b.cells.x0, b.cells.y0, b.trigger};
      });
  }
}

void Physics::detect() {
  syncBounds();
  packSteadyLayers();
  for (LayerMask layers = gridsInUse_; layers; layers &= layers - 1) {
    const int l = std::countr_zero(layers);
    stamps_[l] = gridStamp(l);
  }
  // Boxes that kept within their room keep their pairs unless a grid they looked into changed.
  for (const Kept& k : keptIfSteady_)
    if (k.stamp != stamps_[k.layer]) queueTest(k.id);
  keptIfSteady_.clear();
  for (std::uint32_t id : pairsDirty_) updatePairs(id);
  for (std::uint32_t id : pairsDirty_) {
    ProxyBox& p = records_[id].box;
    p.pairsDirty = false;
    if (!p.listed && proxies_[id].partners.empty() && !p.collider->isAlive()) freeProxy(id);
  }
  pairsDirty_.clear();
  settlePairs();

  events_.clear();
  events_.reserve(exits_.size() + enters_.size());
  appendInOrder(exits_);
  appendInOrder(enters_);
}

}  // namespace qp
