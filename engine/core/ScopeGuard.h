#pragma once
// Clean-up that runs however a scope ends. In a routine that means: it reaches its end, it
// throws, it is stopped, or its owner is disabled or destroyed while it waits (the routine's
// frame is destroyed then, and with it its locals):
//
//   Routine Door::passage() {
//     inAction = true;
//     ScopeGuard free([this] { inAction = false; });
//     co_await Seconds(0.5);
//     ...
//   }
//
// The clean-up must not throw.
#include <utility>

namespace qp {

template <class F>
class [[nodiscard]] ScopeGuard {
 public:
  explicit ScopeGuard(F cleanUp) : cleanUp_(std::move(cleanUp)) {}
  ~ScopeGuard() { cleanUp_(); }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

 private:
  F cleanUp_;
};

}  // namespace qp
