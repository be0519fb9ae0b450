/*
 * Passes switching and routine requests on to the world; without one, setEnabled() only records
 * the flag and routine requests do nothing.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace qp {

const Time& Component::time() const { return world()->time(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  World* w = world();
  if (!w || !object_->activeInHierarchy()) return;
  // Holds a reference so that this component outlives the world's call, even if the last other
  // reference goes during it.
  Ref<Component> keep(this);
  if (enabled) w->componentMaybeActivated(this);
  else w->componentDeactivated(this);
}

RoutineHandle Component::startRoutine(Routine routine) {
  World* w = world();
  if (!w || !activeEnabled_ || isDestroying()) return {};
  return w->routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
  if (World* w = world()) w->routines().stop(this, handle);
}

void Component::stopAllRoutines() {
  if (routineCount_ == 0) return;
  if (World* w = world()) w->routines().stopAll(this);
}

}  // namespace qp
