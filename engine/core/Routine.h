#pragma once
// Routines: long sequences written as C++20 coroutines that wait for the next frame, the next
// physics step, scaled or real seconds, an async operation, a completion, a condition, the
// first of several of these (RoutineWaits.h), or another routine.
//
//   Routine Door::passage() {
//     co_await Seconds(0.2);
//     ...
//   }
//   startRoutine(passage());
//
// A routine belongs to the component that started it and never resumes after that component
// is disabled, its object deactivated, or either destroyed. A stopped routine never reaches its
// last line, so clean-up that must happen belongs in a ScopeGuard (ScopeGuard.h). Routines are
// member functions or free functions taking arguments by value: lambda captures would not
// outlive the lambda.
//
// Everything a routine can wait for is a *wait*: a small value with three questions that the
// scheduler asks of it (see the Wait concept below). The built-in ones are here; combinators
// that build waits out of waits are in RoutineWaits.h.
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Time.h"

namespace qp {

class Component;

// The two kinds of pass in which the scheduler looks at waiting routines: after the per-step
// callbacks of each physics step, and after the per-frame callbacks of each frame.
enum class Tick : std::uint8_t { Frame, PhysicsStep };

// A wait: asked once at the co_await whether it holds already (`readyNow`); if not, told the
// time it began (`begin`) and then asked at every pass of the scheduler whether the routine
// may go on (`ready`); `result` is the value of the co_await.
template <class W>
concept Wait = requires(W& w, const Time& t, Tick tick) {
  { w.readyNow() } -> std::convertible_to<bool>;
  w.begin(t);
  { w.ready(t, tick) } -> std::convertible_to<bool>;
  w.result();
};

// Resumes in the next frame's routine pass.
struct NextFrame {
  std::uint64_t mark = 0;
  bool readyNow() const { return false; }
  void begin(const Time& t) { mark = t.frameCount; }
  bool ready(const Time& t, Tick tick) const { return tick == Tick::Frame && mark < t.frameCount; }
  void result() const {}
};

// Resumes in the next physics step, after its per-step callbacks.
struct NextPhysicsStep {
  std::uint64_t mark = 0;
  bool readyNow() const { return false; }
  void begin(const Time& t) { mark = t.physicsStepCount; }
  bool ready(const Time& t, Tick tick) const { return tick == Tick::PhysicsStep && mark < t.physicsStepCount; }
  void result() const {}
};

namespace detail {
constexpr double kWaitTimeEpsilon = 1e-9;

// Resumes in the first frame (after this one) by which `seconds` have passed on one of the
// world's clocks.
template <double Time::*clock>
struct SecondsOn {
  explicit SecondsOn(double s) : seconds(s) {}
  double seconds;
  double until = 0;
  std::uint64_t mark = 0;
  bool readyNow() const { return false; }
  void begin(const Time& t) {
    mark = t.frameCount;
    until = t.*clock + seconds;
  }
  bool ready(const Time& t, Tick tick) const {
    return tick == Tick::Frame && mark < t.frameCount && t.*clock + kWaitTimeEpsilon >= until;
  }
  void result() const {}
};
}  // namespace detail

// Seconds of game time, which nearly stops in a pause.
struct Seconds : detail::SecondsOn<&Time::time> {
  using SecondsOn::SecondsOn;
};
// Seconds of real time, which runs on through a pause.
struct RealSeconds : detail::SecondsOn<&Time::unscaledTime> {
  using SecondsOn::SecondsOn;
};

// An async operation (a scene load or unload): goes on at once when it is empty or done, else
// in the first frame's routine pass that finds it done.
struct OperationWait {
  AsyncOp operation;
  bool readyNow() const { return !operation || operation->isDone(); }
  void begin(const Time&) {}
  bool ready(const Time&, Tick tick) const { return tick == Tick::Frame && readyNow(); }
  void result() const {}
};

// What co_await accepts besides a routine: a wait, or something that stands for one.
template <class W>
auto asWait(W&& w) {
  if constexpr (std::is_same_v<std::remove_cvref_t<W>, AsyncOp>) return OperationWait{std::forward<W>(w)};
  else return std::remove_cvref_t<W>(std::forward<W>(w));
}
template <class W>
concept Awaitable = Wait<decltype(asWait(std::declval<W>()))>;

class Routine;
struct RoutineState;

namespace detail {

// The scheduler's view of the wait a routine is suspended on; it lives in the routine's frame.
struct PendingWait {
  virtual bool ready(const Time& t, Tick tick) = 0;

 protected:
  ~PendingWait() = default;
};

// Where a suspended routine's wait is recorded, and the clocks it begins on.
void suspendOn(RoutineState* state, std::coroutine_handle<> h, PendingWait* wait);
const Time& routineTime(const RoutineState* state);

template <class W>
struct WaitAwaiter final : PendingWait {
  WaitAwaiter(RoutineState* s, W w) : state(s), wait(std::move(w)) {}
  RoutineState* state;
  W wait;
  bool await_ready() { return wait.readyNow(); }
  void await_suspend(std::coroutine_handle<> h) {
    wait.begin(routineTime(state));
    suspendOn(state, h, this);
  }
  decltype(auto) await_resume() { return wait.result(); }
  bool ready(const Time& t, Tick tick) override { return wait.ready(t, tick); }
};

}  // namespace detail

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    template <Awaitable W>
    auto await_transform(W&& w) {
      using Held = decltype(asWait(std::forward<W>(w)));
      return detail::WaitAwaiter<Held>(state, asWait(std::forward<W>(w)));
    }
    Routine&& await_transform(Routine&& r) { return std::move(r); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  bool valid() const { return bool(h_); }
  Handle release() { return std::exchange(h_, {}); }

  // Awaiting a routine inside another runs it as a nested step of the same routine.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept;
  void await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
  }

 private:
  Handle h_;
};

// The scheduler's record of one started routine (with any nested routines it awaits).
struct RoutineState {
  Component* owner = nullptr;
  std::coroutine_handle<Routine::promise_type> root;
  std::coroutine_handle<> current;         // innermost suspended frame
  detail::PendingWait* wait = nullptr;     // what it is suspended on, in that frame; null while running
  std::uint64_t id = 0;
  bool running = false;
  bool stopped = false;
  bool retired = false;  // no longer counted on its owner
};

template <class P>
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<P> parent) noexcept {
  h_.promise().state = parent.promise().state;
  h_.promise().continuation = parent;
  h_.promise().state->current = h_;
  return h_;
}

// Identifies a started routine, for stopping just that one.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

}  // namespace qp
