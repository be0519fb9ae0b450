#pragma once
// The peer scenario's house (SCENARIO.md in the peer-house folder) as a scene of our engine:
// doors and breakables are static trigger boxes with a TriggerTally each, residents are trigger
// boxes walked by a Resident component, the cat casts its ray through the collision world, and
// the layer matrix lets only (resident, breakable) and (resident, door) pairs meet. With
// HouseParams::staysHeard the doors' and breakables' components hear the stays, as the game's do. The world's
// own frame drives it, one physics step a frame. The benchmark times run(); the test compares
// its trace and totals with the peer's.
#include <cstdint>
#include <string>
#include <vector>

#include "bench/peer_house/HouseComponents.h"
#include "bench/peer_house/HouseLayout.h"
#include "bench/peer_house/HouseLog.h"
#include "engine/core/World.h"

namespace qp::peerhouse {

// The collision layers of the house.
constexpr int kResidentLayer = 1;
constexpr int kBreakableLayer = 2;
constexpr int kDoorLayer = 3;

class PeerHouse {
 public:
  // Builds the whole house; no step has run yet. `cellSize` is the broadphase's cell size.
  explicit PeerHouse(const HouseParams& params, bool keepTrace = false, float cellSize = 2.0f);
  PeerHouse(const PeerHouse&) = delete;
  PeerHouse& operator=(const PeerHouse&) = delete;

  // Runs params.steps frames of one physics step each and measures the last step.
  void run();
  // One frame of exactly one physics step (its meter measures the step before).
  void frame();
  // Measures the last step run (run() does this at its end).
  void measureLastStep();

  World& world() { return world_; }
  const HouseLog& log() const { return log_; }
  const HouseTotals& totals() const { return log_.totals(); }
  // Resident-breakable overlaps present now, as the collision world holds them.
  std::uint64_t staysNow();
  std::uint64_t stepsRun() const { return world_.time().physicsStepCount; }

 private:
  HouseParams params_;
  HouseLog log_;
  World world_;
  HouseMeter* meter_ = nullptr;
  std::vector<const Collider*> breakables_;
};

}  // namespace qp::peerhouse
