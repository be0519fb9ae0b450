#pragma once
// The collision world of one World: colliders, bodies, trigger events and ray casts.
//
// In every physics step, after the per-step callbacks and the routines:
//   1. the moves given to bodies with MovePosition are applied, in body creation order;
//   2. the colliders that moved, changed, or were switched on or off since the last step are
//      re-tested (a collider that did none of these keeps its pairs without a test);
//   3. the events of the step are delivered, buffered, in this order: exits, then enters, then
//      stays, each sorted by the creation order of the pair's two colliders.
//
// A pair is a trigger and another collider (trigger or solid) whose closed boxes overlap,
// on two different objects, on layers that may meet (the layer collision matrix). A pair
// that is new in a step gets an enter; every pair present after a step gets a stay, the step
// it entered included; a pair that ended gets an exit. A pair ends when the boxes part, when
// either collider is disabled, its object deactivated or destroyed (or queued for
// destruction), or when the matrix or a layer change keeps the two apart. Exits then reach
// only the components that are still active: those of a deactivated object hear nothing.
// Callbacks may move, enable, disable, create or destroy anything: what they change is seen
// by the next step's test; the events already buffered are all delivered.
//
// Ray casts see the colliders where they are now (moves since the last step included).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/physics/BroadphaseGrid.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PackedCells.h"
#include "engine/physics/TriggerDispatch.h"

namespace qp {

class Rigidbody;

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point;
  float distance = 0;
};

// Whether a ray cast reports triggers: as the world's setting, always, or never.
enum class TriggerQuery { UseGlobal, Collide, Ignore };

class Physics final : public WorldExtension, public PhysicsSystem, public TransformWatcher {
 public:
  explicit Physics(World& world);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  static Physics& of(World& world) { return world.extension<Physics>(); }
  static Physics* find(World& world) { return world.findExtension<Physics>(); }

  // ---- settings ----
  // Ray casts report triggers unless the call says otherwise.
  bool queriesHitTriggers = true;
  // A box that holds the ray's origin (its surface counts) is reported at distance 0. Off, it
  // is passed over: the cat casts from inside its own box and the trigger it stands in.
  bool queriesHitStartInside = false;
  // Which layers' pairs are tested; symmetric, all pairs by default.
  void setLayerCollision(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;
  LayerMask layerCollisionMask(int layer) const;
  // The broadphase's cell size in world units (2 by default: about a door's width).
  void setCellSize(float size);
  float cellSize() const { return cellSize_; }

  // ---- queries ----
  // The nearest collider hit by the ray from `origin` along `direction` (need not be unit)
  // within `maxDistance` (closed: a box at exactly that distance is hit). Ties go to the
  // collider made first. A zero direction hits nothing.
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, LayerMask layerMask = kAllLayers,
               TriggerQuery triggers = TriggerQuery::UseGlobal);
  // The same on the current world (the game's calls).
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                      LayerMask layerMask = kAllLayers, TriggerQuery triggers = TriggerQuery::UseGlobal);
  // The colliders paired with `c` after the last step, in creation order.
  std::vector<Collider*> overlapping(const Collider& c) const;
  std::size_t overlapCount(const Collider& c) const;
  std::size_t pairCount() const { return order_.size(); }
  // Colliders that take part now (active, enabled, in the broadphase).
  std::size_t colliderCount() const;

  // ---- the step (the world calls it) ----
  void physicsStep(World& world) override;

  // ---- the self-check, for changes to the collision world ----
  // When on, every step holds the pairs its test leaves against an all-pairs test of the world's
  // colliders (PairOracle.h) and, should they differ, writes the step and the pairs that differ
  // to standard error and aborts. It costs a test of every two colliders per step. A new world
  // takes selfCheckByDefault(): QP_PHYSICS_SELF_CHECK=1 or 0 in the environment, else on in
  // builds without NDEBUG (Debug) and off in optimised ones.
  void setSelfCheck(bool on) { selfCheck_ = on; }
  bool selfCheck() const { return selfCheck_; }
  static bool selfCheckByDefault();
  // How the pairs kept now differ from an all-pairs test of the world's colliders: the pairs
  // missing, those kept that should not be, and the colliders whose overlap count is off, each
  // named by its object's path; empty when they agree. It holds right after a step's test
  // (before its events), or after a frame whose callbacks moved and changed nothing.
  std::string pairDrift() const;

  // ---- notes from colliders, bodies and the world ----
  void colliderChanged(Collider& c);
  void bodyMoved(Rigidbody& body);
  void transformChanged(SceneObject& object) override;

 private:
  static constexpr std::uint32_t kNone = SceneObject::kNoWatcherSlot;
  // What a dirty record needs at the step: all of it read again, or, after a move only, its box
  // worked out from the kept offset, or filed as the report read it.
  static constexpr std::uint8_t kChanged = 0, kOffsetBox = 1, kBoxRead = 2;
  struct Partner {
    std::uint32_t other;
    std::uint32_t pair;
  };
  // What a move and the broadphase's tests read, one cache line a collider: a step re-reads
  // every moved box and a test reads every box of the cells it looks into, so all of that sits
  // together, apart from what is seldom needed (Proxy).
  struct alignas(64) ProxyBox {
    Bounds box;
    CellRange cells;  // where it is listed in its layer's grid
    SceneObject* object = nullptr;
    Collider* collider = nullptr;  // null: a free slot; held by the record's Proxy
    std::uint32_t nextOnObject = kNone;  // the next collider of the same object
    std::uint8_t layer = 0;
    // Whole bytes, as a move sets them and the step clears them: a bit would cost a read first.
    bool dirty = false;  // box to be read again
    // When dirty, whether only by moving, and where its new box is (see transformChanged).
    std::uint8_t moved = kChanged;
    bool trigger : 1 = false;
    bool listed : 1 = false;      // in its layer's grid
    bool pairsDirty : 1 = false;  // pairs to be tested again
    bool plainBox : 1 = false;    // the collider is a BoxCollider, whose bounds() can be inlined
    bool offsetKept : 1 = false;  // its LocalBox holds an offset
  };
  struct Proxy {
    Ref<Collider> collider;
    Ref<SceneObject> object;  // kept so that its slot can be cleared whenever the record goes
    std::uint64_t seq = 0;
    std::vector<Partner> partners;
  };
  // What the last full test of a collider's pairs leaves behind, so that a box that only moved a
  // little since can keep its pairs without a test (see queuePairs): the open range its
  // centre may move in along each axis before some test of it could come out otherwise (the
  // tests' rounding taken off), its half extents and cells then, and the versions of the grids
  // it looked into. One cache line.
  struct alignas(64) TestMemo {
    std::uint64_t stamp = 0;
    float low[3] = {}, high[3] = {};
    Vec3 extents;
    CellRange cells;
    bool valid = false;
  };
  static_assert(sizeof(ProxyBox) == 64 && sizeof(TestMemo) == 64, "one cache line each");
  struct Pair {
    std::uint64_t seqA = 0, seqB = 0;  // the colliders' creation order, which orders the pairs
    std::uint32_t a = 0, b = 0;        // proxies; a's collider was made first
    std::uint32_t at = 0;              // its place in order_, once listed there (unless keptSorted_)
    bool listed = false;
    bool ended = false;
    bool heard = false;  // some component of either object hears stays (as of pairsHeardAt_)
  };
  struct Event {
    TriggerDispatch::Kind kind;
    std::uint64_t seqA, seqB;  // the pair's order, so that sorting reads only the events
    Ref<Collider> a, b;
  };

  // A box in lanes, as the step's pass works on it: centre and half extents (three lanes each).
  struct BoxLanes {
    BroadphaseGrid::Floats center, extents;
  };
  std::uint32_t proxyFor(Collider& c);
  static Bounds boundsOf(const ProxyBox& b);
  BoxLanes movedBox(std::uint32_t id);
  Bounds readBox(std::uint32_t id);
  void markTree(SceneObject& object);
  void readMovedBoxes(const SceneObject& object);
  void markDirty(std::uint32_t id);
  void markObject(const SceneObject& object);
  void consumeMoves();
  void syncBounds();
  void applyBodyMoves();
  struct Hearers;
  const Hearers& hearers(std::uint32_t id);
  bool staysHeard(std::uint32_t id) { return hearers(id).count > 0; }
  void detect();
  void packSteadyLayers();
  void updatePairs(std::uint32_t id);
  void queuePairs(std::uint32_t id);
  static bool keepsRoom(const BoxLanes& b, const BroadphaseGrid::Ints& cells, const TestMemo& m);
  void queueMovedPairs(std::uint32_t id, const BoxLanes& box, const BroadphaseGrid::Ints& cells);
  void queueTest(std::uint32_t id);
  std::uint64_t gridStamp(int layer) const;
  void beginPair(std::uint32_t p, std::uint32_t q);
  void endPair(std::uint32_t pair);
  void settlePairs();
  void settleSorted();
  void settleUnsorted();
  void keepNewPairs();
  void sortPairs();
  void freeProxy(std::uint32_t id);
  void appendInOrder(std::vector<Event>& from);
  BroadphaseGrid& grid(int layer) { return grids_[layer] ? *grids_[layer] : makeGrid(layer); }
  BroadphaseGrid& makeGrid(int layer);
  std::uint64_t nextMark();
  void checkPairs() const;

  World& world_;
  float cellSize_ = 2;
  bool selfCheck_ = selfCheckByDefault();
  std::array<LayerMask, kLayerCount> collide_;
  std::array<std::unique_ptr<BroadphaseGrid>, kLayerCount> grids_;
  LayerMask gridsInUse_ = 0;  // the layers whose grid exists

  std::vector<Proxy> proxies_;
  // By proxy, as proxies_: a moved box reads both lines of its record in every step, so the two
  // lie side by side in memory.
  struct Record {
    ProxyBox box;
    TestMemo memo;
  };
  std::vector<Record> records_;
  // By proxy: a box collider's box on a root object that is not turned, as an offset from the
  // object's position and half extents, and the object's scale (its bits) they were worked out
  // with. While the object stays a root, unturned and of that scale, a moved box is its position
  // plus these (movedBox): the step reads the object's transform and nothing of the collider.
  struct LocalBox {
    BroadphaseGrid::Floats offset{}, extents{};  // in the first three lanes
    std::uint32_t scale[3] = {};                 // valid while the record's offsetKept
  };
  std::vector<LocalBox> localBoxes_;
  std::vector<std::uint64_t> marks_;  // by proxy: query stamps
  std::vector<Vec3> testedAt_;        // by proxy: the centre at its last full test
  // By proxy: which components of its object hear stays, as of the world's components version
  // the answer holds for (see hearers). Nearly always none or one: that one is called straight
  // from here, without reading the object and its list of components again. The collider rides
  // along (the proxy's own, while the proxy lives), so that the stays read this record and no
  // other of either side.
  static constexpr std::uint64_t kHeardUnknown = ~std::uint64_t{0};
  struct Hearers {
    std::uint64_t version = kHeardUnknown;
    Component* first = nullptr;
    Collider* collider = nullptr;
    std::uint32_t count = 0;
  };
  std::vector<Hearers> heard_;
  // How many pairs are heard, as of the world's components version pairsHeardAt_.
  std::size_t heardPairs_ = 0;
  std::uint64_t pairsHeardAt_ = ~std::uint64_t{0};
  // Per layer: goes up whenever a box listed in its grid has changed (listed, moved, changed or
  // removed) since it last went up.
  std::array<std::uint64_t, kLayerCount> layerVersions_{};
  // Per layer: its version at the last step's tests, for how many steps in a row it has stayed
  // so, and its packed copy once it has stayed so for kSteadySteps.
  static constexpr int kSteadySteps = 2;
  std::array<std::uint64_t, kLayerCount> testedVersion_{};
  std::array<std::uint8_t, kLayerCount> steadySteps_{};
  std::array<PackedCells, kLayerCount> packed_;
  std::vector<std::uint32_t> freeProxies_;
  // The marked proxies, the first dirtyCount_ entries: one entry for every proxy, as each is
  // marked at most once (`dirty`), so that marking one is a store, with no check for room.
  std::vector<std::uint32_t> dirty_;
  std::size_t dirtyCount_ = 0;
  std::vector<std::uint32_t> pairsDirty_;  // to be tested at the step
  // Moved within the room of their last test: kept at the step if the stamp is still the one of
  // the grids their layer looks into (stamps_, worked out at the step).
  struct Kept {
    std::uint64_t stamp;
    std::uint32_t id;
    std::uint8_t layer;
  };
  std::vector<Kept> keptIfSteady_;
  std::array<std::uint64_t, kLayerCount> stamps_{};
  std::vector<Ref<SceneObject>> moved_;  // moved objects with children, to be walked
  std::vector<Ref<Rigidbody>> bodies_;
  std::uint64_t mark_ = 0;

  std::vector<Pair> pairs_;
  std::vector<std::uint32_t> freePairs_;
  // The live pairs, in their colliders' creation order whenever orderSorted_ (see settlePairs);
  // each entry carries that order, so that sorting reads only the list, and the pair's two
  // proxies, so that the stays walk it without reading the pairs' records.
  struct Ordered {
    std::uint64_t seqA, seqB;
    std::uint32_t pair;
    std::uint32_t a, b;
    bool operator<(const Ordered& o) const { return (seqA < o.seqA) | ((seqA == o.seqA) & (seqB < o.seqB)); }
  };
  Ordered ordered(std::uint32_t pair) const {
    const Pair& p = pairs_[pair];
    return {p.seqA, p.seqB, pair, p.a, p.b};
  }
  std::vector<Ordered> order_;
  bool orderSorted_ = true;  // in creation order now
  bool keptSorted_ = true;   // kept so, changes placed by binary search; else `at` is kept
  std::vector<std::uint32_t> added_;  // pairs begun in this step
  std::vector<std::uint32_t> ended_;  // pairs ended in this step

  std::vector<Event> exits_, enters_;
  std::vector<Event> events_;
  // An event's place in its list by the pair's order: the events are put in order through
  // these, which move as three plain words, where an event moves its two references.
  struct EventKey {
    std::uint64_t seqA, seqB;
    std::uint32_t at;
  };
  std::vector<EventKey> eventKeys_;
  std::vector<std::uint32_t> scratchIds_;
  std::vector<Component*> scratchComponents_;
};

}  // namespace qp
