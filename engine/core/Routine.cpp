#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace qp::detail {

void WaitAwaiter::await_suspend(std::coroutine_handle<> h) noexcept {
  state->current = h;
  state->wait = kind;
  const Time& t = state->owner->world()->time();
  switch (kind) {
    case WaitKind::Frame:
      state->mark = t.frameCount;
      break;
    case WaitKind::PhysicsStep:
      state->mark = t.physicsStepCount;
      break;
    case WaitKind::Seconds:
      state->mark = t.frameCount;
      state->until = t.time + value;
      break;
    case WaitKind::RealSeconds:
      state->mark = t.frameCount;
      state->until = t.unscaledTime + value;
      break;
    case WaitKind::Operation:
      state->mark = t.frameCount;
      state->operation = std::move(operation);
      break;
    case WaitKind::None:
      break;
  }
}

}  // namespace qp::detail
