#pragma once
// The routines of one world: starting, stopping, and the passes that resume the routines whose
// waits hold. World::frame runs a pass after the per-step callbacks of every physics step and
// one after the per-frame callbacks; the rules of each wait are the wait's own (Routine.h).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace qp {

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  // Drops the frames of any routine still held, without resuming them.
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once up to its first wait. Empty handle for an empty routine.
  RoutineHandle start(Component* owner, Routine routine);
  void stop(Component* owner, RoutineHandle handle);
  void stopAll(Component* owner);
  // Routines started and not yet ended.
  std::size_t count() const;

  // Resumes, in starting order, every routine whose wait holds in this pass. Routines started
  // during the pass wait for the next one.
  void resume(Tick tick);

 private:
  void resumeOne(RoutineState* s);
  void finish(RoutineState* s);
  void retire(RoutineState* s);
  void stopState(RoutineState* s);

  const Time& time_;
  std::vector<std::unique_ptr<RoutineState>> routines_;
  std::uint64_t nextId_ = 1;
  bool finished_ = false;  // some record waits to be erased
};

}  // namespace qp
