#pragma once
// The peer house's behaviour as components of the engine: residents walking their routes in
// every physics step, a tally on each breakable and door that counts the trigger events it
// hears, the cat walking the house, and the meter that reads what each step left behind.
#include <cstdint>
#include <vector>

#include "bench/peer_house/HouseLayout.h"
#include "bench/peer_house/HouseLog.h"
#include "engine/core/Component.h"
#include "engine/physics/Physics.h"

namespace qp::peerhouse {

// Walks a route of four waypoints, 0.04 units a physics step (2 units a second) straight
// towards the next one, and stands still for 50 steps (a second) on each one it reaches.
class Resident : public Component {
 public:
  static constexpr float kStride = 0.04f;
  static constexpr int kPauseSteps = 50;

  // Puts the resident on the first waypoint, heading for the second.
  void setRoute(int index, const Route& route);
  int index() const { return index_; }
  Vec2 position() const { return pos_; }
  void onPhysicsStep() override;

 protected:

 private:
  Route route_{};
  Vec2 pos_{};
  int index_ = 0;
  int target_ = 1;
  int wait_ = 0;
};

// On a breakable or a door: counts the residents that enter and leave its trigger.
class TriggerTally : public Component {
 public:
  void setup(HouseLog& log, bool door, int index);

 protected:
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
  bool isDoor() const { return door_; }
  HouseLog& log() const { return *log_; }

 private:
  void note(TraceTag tag, Collider& other);

  HouseLog* log_ = nullptr;
  int index_ = 0;
  bool door_ = false;
};

// A tally that also hears the stays, as the game's doors and breakables do: a breakable's are
// counted into the log, a door's are heard and dropped.
class HeardTally : public TriggerTally {
 public:
  void onTriggerStay(Collider& other) override;
};

// Walks the house from end to end and back, 1/16 unit a physics step, and looks 3 units ahead.
class CatPatrol : public Component {
 public:
  static constexpr float kSight = 3.0f;

  // `sees`: the layers the ray reports.
  void setup(int rooms, LayerMask sees);
  // Whether the ray from where the cat stands now, along its heading, meets a box of the layers
  // it sees within kSight (closed boxes; a box holding the start counts).
  bool look();
  void onPhysicsStep() override;

 protected:

 private:
  Physics* physics_ = nullptr;
  int rooms_ = 1;
  float heading_ = 1;
  LayerMask sees_ = 0;
};

// Measures the state each physics step left behind: the stays (the overlap counts of all
// breakables, from the collision world's own pairs, or the stays the breakables heard in that
// step) and whether the cat's ray hits. It is made
// before every other component of the house, so its per-step callback runs first in a step and
// reads the previous step's result before anything moves again; measure() reads the last step.
class HouseMeter : public Component {
 public:
  // `staysHeard`: the breakables' tallies hear the stays (HeardTally), and those are counted.
  void setup(HouseLog& log, std::vector<const Collider*> breakables, CatPatrol* cat, bool staysHeard);
  void measure(std::uint64_t step);
  void onPhysicsStep() override;

 protected:

 private:
  Physics* physics_ = nullptr;
  HouseLog* log_ = nullptr;
  std::vector<const Collider*> breakables_;
  CatPatrol* cat_ = nullptr;
  bool staysHeard_ = false;
};

}  // namespace qp::peerhouse
