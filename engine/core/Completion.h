#pragma once
// A result that arrives once, from any thread: an advert's reward, a platform dialog's answer.
// It is set once; a second set is ignored. On the main thread a set takes effect at once; from
// any other thread it travels through the main-thread queue and takes effect at the start of
// the next frame, so the value is only ever read and written on the main thread. A routine
// awaits it (`co_await done` gives the value), alone or as one of several waits:
//
//   Completion<bool> rewarded(world()->mainThread());
//   sdk.show(rewarded);                       // calls rewarded.set(true) from its own thread
//   co_await FirstOf(rewarded, closed, RealSeconds(14));
//
// Copies share one result. A routine whose owner goes while it waits simply ends; a set that
// arrives after that, or after the world is gone, changes nothing anyone waits on.
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Routine.h"

namespace qp {

namespace detail {
template <class T>
struct CompletionValue {
  std::optional<T> value;
  bool has() const { return value.has_value(); }
  template <class U>
  void set(U&& v) {
    if (!value) value.emplace(std::forward<U>(v));
  }
};
template <>
struct CompletionValue<void> {
  bool done = false;
  bool has() const { return done; }
  void set() { done = true; }
};
}  // namespace detail

template <class T = void>
class Completion {
 public:
  explicit Completion(MainThreadQueue& queue) : Completion(queue.poster()) {}
  explicit Completion(MainThreadQueue::Poster poster)
      : state_(std::make_shared<State>()), poster_(std::move(poster)) {}

  // From any thread. The first set wins; later ones are ignored.
  template <class U = T>
    requires(!std::is_void_v<T> && std::is_constructible_v<T, U &&>)
  void set(U&& value) const {
    if (poster_.onMainThread()) {
      state_->set(std::forward<U>(value));
      return;
    }
    poster_([state = state_, v = T(std::forward<U>(value))]() mutable { state->set(std::move(v)); });
  }
  void set() const
    requires std::is_void_v<T>
  {
    if (poster_.onMainThread()) state_->set();
    else poster_([state = state_] { state->set(); });
  }

  // Main thread only.
  bool isSet() const { return state_->has(); }
  template <class U = T>
    requires(!std::is_void_v<U>)
  const U& value() const {
    return *state_->value;
  }

  // As a wait: goes on at once when set already, else in the first frame's routine pass that
  // finds it set.
  bool readyNow() const { return isSet(); }
  void begin(const Time&) {}
  bool ready(const Time&, Tick tick) const { return tick == Tick::Frame && isSet(); }
  auto result() const {
    if constexpr (std::is_void_v<T>) return;
    else return value();
  }

 private:
  using State = detail::CompletionValue<T>;
  std::shared_ptr<State> state_;
  MainThreadQueue::Poster poster_;
};

}  // namespace qp
