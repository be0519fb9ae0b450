/*
 * Builds the peer house in a world of its own and steps it. The constructor sets the collision
 * matrix, then creates the meter, the cat, the doors, the breakables and the residents; tallies
 * and meter are given one shared log. A step's result is read when the next one begins, so run()
 * needs measureLastStep() after its loop, and so does a caller that drives frame() itself.
 */
#include "bench/peer_house/PeerHouse.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

namespace qp::peerhouse {

namespace {

// Takes half extents, while the collider wants the full size: a half of 0.5 by 1 becomes a box 1
// by 2, one unit deep.
BoxCollider* addTrigger(SceneObject* o, Vec2 half, int layer) {
  auto* box = o->addComponent<BoxCollider>();
  box->setSize({2 * half.x, 2 * half.y, 1});
  box->setTrigger(true);
  box->setLayer(layer);
  return box;
}

}  // namespace

PeerHouse::PeerHouse(const HouseParams& params, bool keepTrace, float cellSize)
    : params_(params), log_(keepTrace) {
  Physics& physics = Physics::of(world_);
  physics.setCellSize(cellSize);
  // The cat's ray counts a box it starts in.
  physics.queriesHitStartInside = true;
  // Residents meet breakables and doors, and nothing else meets anything.
  for (int layer : {kResidentLayer, kBreakableLayer, kDoorLayer})
    for (int other = 0; other < kLayerCount; ++other) physics.setLayerCollision(layer, other, false);
  // These two must follow the loop, which has just switched both pairs off.
  physics.setLayerCollision(kResidentLayer, kBreakableLayer, true);
  physics.setLayerCollision(kResidentLayer, kDoorLayer, true);

  // The meter first, so that it reads each step's result before anything moves again.
  meter_ = world_.createObject("House")->addComponent<HouseMeter>();

  // A door's or breakable's tally: one that hears stays, or one that does not.
  auto tally = [&](SceneObject* o) -> TriggerTally* {
    if (params.staysHeard) return o->addComponent<HeardTally>();
    return o->addComponent<TriggerTally>();
  };
  CatPatrol* cat = nullptr;
  if (params.cat) {
    cat = world_.createObject("Cat")->addComponent<CatPatrol>();
    // The mask leaves out the door layer.
    cat->setup(params.rooms, layerBit(kResidentLayer) | layerBit(kBreakableLayer));
  }
  // One door between neighbours: 16 rooms give d = 0 to 14, and a single room gives none.
  for (int d = 0; d + 1 < params.rooms; ++d) {
    SceneObject* door = world_.createObject("Door");
    const Vec2 c = doorCenter(d);
    door->setPosition({c.x, c.y, 0});
    addTrigger(door, kDoorHalf, kDoorLayer);
    tally(door)->setup(log_, true, d);
  }
  const std::vector<Vec2> places = breakableCenters(params.rooms, params.breakablesPerRoom);
  for (std::size_t b = 0; b < places.size(); ++b) {
    SceneObject* o = world_.createObject("Breakable");
    o->setPosition({places[b].x, places[b].y, 0});
    breakables_.push_back(addTrigger(o, kBreakableHalf, kBreakableLayer));
    tally(o)->setup(log_, false, int(b));
  }
  const std::vector<Route> routes = residentRoutes(params.residents, params.rooms);
  for (std::size_t i = 0; i < routes.size(); ++i) {
    SceneObject* o = world_.createObject("Resident");
    addTrigger(o, kResidentHalf, kResidentLayer);
    o->addComponent<Resident>()->setRoute(int(i), routes[i]);
  }
  // Only now is the list of breakables full; cat is null when the house has none.
  meter_->setup(log_, breakables_, cat, params.staysHeard);
}

void PeerHouse::frame() { world_.frame(world_.time().fixedDeltaTime); }

void PeerHouse::run() {
  for (int k = 0; k < params_.steps; ++k) frame();
  measureLastStep();
}

void PeerHouse::measureLastStep() { meter_->measure(world_.time().physicsStepCount); }

std::uint64_t PeerHouse::staysNow() {
  Physics& physics = Physics::of(world_);
  std::uint64_t n = 0;
  // Counted from the breakables' side, so each pair adds one and a resident on two breakables adds
  // two.
  for (const Collider* b : breakables_) n += physics.overlapCount(*b);
  return n;
}

}  // namespace qp::peerhouse
