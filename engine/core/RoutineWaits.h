#pragma once
// Waits made of conditions and of other waits, so that a sequence reads as the sentence it is:
//
//   co_await Until([&] { return door->isOpen(); });                    // checked once a frame
//   co_await Until([&] { return cat->landed(); }, Tick::PhysicsStep);   // ... or once a step
//   int first = co_await FirstOf(rewarded, closed, RealSeconds(14));   // 0, 1 or 2
//   co_await EachTick(Tick::PhysicsStep, [&] { follow(); }).until([&] { return close(); });
//
// A timeout is a Seconds (game time, which nearly stops in a pause) or a RealSeconds among the
// waits of a FirstOf. Conditions and actions are called only on the main thread, by the
// scheduler, while their routine's owner is alive; lambdas that capture the routine's own
// locals by reference are safe, as those live in the routine's frame.
#include <cstddef>
#include <tuple>
#include <utility>

#include "engine/core/Routine.h"

namespace qp {

namespace detail {
inline std::uint64_t tickCount(const Time& t, Tick tick) {
  return tick == Tick::Frame ? t.frameCount : t.physicsStepCount;
}
}  // namespace detail

// Goes on at once when `condition` holds, else at the first frame (or physics step) after this
// one at which it holds.
template <class F>
class Until {
 public:
  explicit Until(F condition, Tick tick = Tick::Frame) : condition_(std::move(condition)), tick_(tick) {}
  bool readyNow() { return bool(condition_()); }
  void begin(const Time& t) { mark_ = detail::tickCount(t, tick_); }
  bool ready(const Time& t, Tick tick) {
    return tick == tick_ && mark_ < detail::tickCount(t, tick_) && bool(condition_());
  }
  void result() const {}

 private:
  F condition_;
  Tick tick_;
  std::uint64_t mark_ = 0;
};

// Goes on when the first of its waits does; its value is that wait's place in the list (0 for
// the first). Waits that hold at the co_await itself are asked in list order, so the earliest
// listed wins a tie.
template <class... W>
class FirstOf {
  static_assert(sizeof...(W) >= 1);

 public:
  template <class... A>
  explicit FirstOf(A&&... waits) : waits_(asWait(std::forward<A>(waits))...) {}

  bool readyNow() {
    return ask([](auto& w) { return bool(w.readyNow()); });
  }
  void begin(const Time& t) {
    std::apply([&](auto&... w) { (w.begin(t), ...); }, waits_);
  }
  bool ready(const Time& t, Tick tick) {
    return ask([&](auto& w) { return bool(w.ready(t, tick)); });
  }
  int result() const { return first_; }

 private:
  template <class Q>
  bool ask(Q&& question) {
    return std::apply(
        [&](auto&... w) {
          int i = 0;
          return ((question(w) ? (first_ = i, true) : (++i, false)) || ...);
        },
        waits_);
  }
  std::tuple<W...> waits_;
  int first_ = -1;
};

template <class... A>
FirstOf(A&&...) -> FirstOf<decltype(asWait(std::declval<A>()))...>;

// Runs `action` at the co_await and again after every frame (or physics step) until `done`
// holds after one: the shape of a chase, a follow or a fade driven step by step.
template <class A, class D>
class EachTickUntil {
 public:
  EachTickUntil(Tick tick, A action, D done) : tick_(tick), action_(std::move(action)), done_(std::move(done)) {}
  bool readyNow() {
    action_();
    return false;
  }
  void begin(const Time& t) { mark_ = detail::tickCount(t, tick_); }
  bool ready(const Time& t, Tick tick) {
    if (tick != tick_ || mark_ >= detail::tickCount(t, tick_)) return false;
    if (done_()) return true;
    action_();
    mark_ = detail::tickCount(t, tick_);
    return false;
  }
  void result() const {}

 private:
  Tick tick_;
  A action_;
  D done_;
  std::uint64_t mark_ = 0;
};

template <class A>
class EachTick {
 public:
  EachTick(Tick tick, A action) : tick_(tick), action_(std::move(action)) {}
  template <class D>
  EachTickUntil<A, D> until(D done) && {
    return {tick_, std::move(action_), std::move(done)};
  }

 private:
  Tick tick_;
  A action_;
};

}  // namespace qp
