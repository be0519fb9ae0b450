#pragma once
// Routines: long sequences written as C++20 coroutines that wait for the next frame, the next
// physics step, scaled or real seconds, an async operation, or another routine.
//
//   Routine Door::passage() {
//     co_await Seconds(0.2);
//     ...
//   }
//   startRoutine(passage());
//
// A routine belongs to the component that started it and never resumes after that component
// is disabled, its object deactivated, or either destroyed. A stopped routine never reaches its
// last line, so clean-up that must happen belongs in a scope guard. Routines are member
// functions or free functions taking arguments by value: lambda captures would not outlive the
// lambda.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/AsyncOperation.h"

namespace qp {

class Component;

enum class WaitKind : std::uint8_t { None, Frame, PhysicsStep, Seconds, RealSeconds, Operation };

struct RoutineState;

struct NextFrame {};
struct NextPhysicsStep {};
struct Seconds {
  explicit Seconds(double s) : seconds(s) {}
  double seconds;
};
struct RealSeconds {
  explicit RealSeconds(double s) : seconds(s) {}
  double seconds;
};

class Routine;

namespace detail {

struct WaitAwaiter {
  RoutineState* state;
  WaitKind kind;
  double value;
  AsyncOp operation;
  // An empty operation (nothing to wait for) or one already done goes on at once.
  bool await_ready() const noexcept { return kind == WaitKind::Operation && (!operation || operation->isDone()); }
  void await_suspend(std::coroutine_handle<> h) noexcept;
  void await_resume() const noexcept {}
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

    detail::WaitAwaiter await_transform(NextFrame) { return {state, WaitKind::Frame, 0, {}}; }
    detail::WaitAwaiter await_transform(NextPhysicsStep) { return {state, WaitKind::PhysicsStep, 0, {}}; }
    detail::WaitAwaiter await_transform(Seconds s) { return {state, WaitKind::Seconds, s.seconds, {}}; }
    detail::WaitAwaiter await_transform(RealSeconds s) { return {state, WaitKind::RealSeconds, s.seconds, {}}; }
    detail::WaitAwaiter await_transform(AsyncOp op) { return {state, WaitKind::Operation, 0, std::move(op)}; }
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
  std::coroutine_handle<> current;  // innermost suspended frame
  WaitKind wait = WaitKind::None;
  double until = 0;
  std::uint64_t mark = 0;  // frame or step index at which the wait began
  AsyncOp operation;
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
