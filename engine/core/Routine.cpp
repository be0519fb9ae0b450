/*
 * Ties a suspended wait to its routine's record and reaches the world's clocks through the owning
 * component.
 */
#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace qp::detail {

void suspendOn(RoutineState* state, std::coroutine_handle<> h, PendingWait* wait) {
  state->current = h;
  state->wait = wait;
}

const Time& routineTime(const RoutineState* state) { return state->owner->world()->time(); }

}  // namespace qp::detail
