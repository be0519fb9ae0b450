/*
 * Moves the residents and the cat in each physics step and feeds a shared HouseLog. Trigger
 * callbacks on breakables and doors become log events, while the meter adds the stays and the ray
 * result once per step. The setup calls store the log and physics pointers those callbacks use, so
 * they must come before the first step.
 */
#include "bench/peer_house/HouseComponents.h"

#include "bench/peer_house/MoveToward.h"
#include "engine/core/World.h"

namespace qp::peerhouse {

// ---------------------------------------------------------------- Resident

void Resident::setRoute(int index, const Route& route) {
  index_ = index;
  route_ = route;
  pos_ = route[0];
  target_ = 1;
  wait_ = 0;
  object()->setPosition({pos_.x, pos_.y, 0});
}

void Resident::onPhysicsStep() {
  // Arriving in step s sets wait_ to 50, so steps s+1 to s+50 only count down and walking resumes
  // in s+51; after waypoint 3 the target wraps to 0.
  if (wait_ > 0) {
    // Standing on a waypoint; the last step of the pause turns to the next one.
    if (--wait_ == 0) target_ = (target_ + 1) % int(route_.size());
    return;
  }
  const Vec2 goal = route_[std::size_t(target_)];
  pos_ = moveToward(pos_, goal, kStride);
  object()->setPosition({pos_.x, pos_.y, 0});
  if (pos_ == goal) wait_ = kPauseSteps;
}

// ---------------------------------------------------------------- TriggerTally

void TriggerTally::setup(HouseLog& log, bool door, int index) {
  log_ = &log;
  door_ = door;
  index_ = index;
}

void TriggerTally::onTriggerEnter(Collider& other) { note(door_ ? TraceTag::DoorEnter : TraceTag::Enter, other); }

void TriggerTally::onTriggerExit(Collider& other) { note(door_ ? TraceTag::DoorExit : TraceTag::Exit, other); }

void TriggerTally::note(TraceTag tag, Collider& other) {
  // Only the trace needs to know who it was.
  int resident = -1;
  if (log_->keepsTrace())
    if (const Resident* r = other.getComponent<Resident>()) resident = r->index();
  // The totals need this call even without a trace; resident is then -1.
  log_->event(tag, time().physicsStepCount, resident, index_);
}

void HeardTally::onTriggerStay(Collider&) {
  if (!isDoor()) log().stayHeard();
}

// ---------------------------------------------------------------- CatPatrol

void CatPatrol::setup(int rooms, LayerMask sees) {
  physics_ = &Physics::of(*world());
  rooms_ = rooms;
  sees_ = sees;
  const CatPose start = catAfterStep(rooms_, 0);
  heading_ = start.heading;
  object()->setPosition({start.position.x, start.position.y, 0});
}

void CatPatrol::onPhysicsStep() {
  // The pose follows from the step count alone, so no rounding error builds up.
  const CatPose pose = catAfterStep(rooms_, time().physicsStepCount);
  heading_ = pose.heading;
  object()->setPosition({pose.position.x, pose.position.y, 0});
}

bool CatPatrol::look() {
  RaycastHit hit;
  return physics_->raycast(object()->position(), {heading_, 0, 0}, kSight, hit, sees_, TriggerQuery::Collide);
}

// ---------------------------------------------------------------- HouseMeter

void HouseMeter::setup(HouseLog& log, std::vector<const Collider*> breakables, CatPatrol* cat, bool staysHeard) {
  physics_ = &Physics::of(*world());
  log_ = &log;
  breakables_ = std::move(breakables);
  cat_ = cat;
  staysHeard_ = staysHeard;
}

void HouseMeter::onPhysicsStep() {
  const std::uint64_t step = time().physicsStepCount;
  // Step 5 records step 4, and step 1 has nothing to record; the final step needs a separate
  // measure() call.
  if (step > 1) measure(step - 1);
}

void HouseMeter::measure(std::uint64_t step) {
  std::uint64_t stays = 0;
  // Taking the heard stays resets them, so measuring the same step twice would add 0 stays but
  // count a ray hit again.
  if (staysHeard_) stays = log_->takeHeardStays();
  else
    for (const Collider* b : breakables_) stays += physics_->overlapCount(*b);
  log_->measurement(step, stays, cat_ && cat_->look());
}

}  // namespace qp::peerhouse
