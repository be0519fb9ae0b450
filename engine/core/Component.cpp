#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace qp {

const Time& Component::time() const { return world()->time(); }

void Component::markIdle(std::uint8_t hook) {
  idleHooks_ |= hook;
  if (World* w = world()) {
    w->idleHooksLearnt_ = true;
    ++w->componentsVersion_;
  }
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  World* w = world();
  if (!w || !object_->activeInHierarchy()) return;
  Ref<Component> keep(this);
  if (enabled) w->componentMaybeActivated(this);
  else w->componentDeactivated(this);
}

RoutineHandle Component::startRoutine(Routine routine) {
  World* w = world();
  if (!w || !activeEnabled_ || isDestroying()) return {};
  return w->startRoutine(this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
  if (World* w = world()) w->stopRoutine(this, handle);
}

void Component::stopAllRoutines() {
  if (routineCount_ == 0) return;
  if (World* w = world()) w->stopAllRoutines(this);
}

}  // namespace qp
