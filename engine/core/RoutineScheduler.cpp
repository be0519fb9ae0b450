#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace qp {

RoutineScheduler::~RoutineScheduler() {
  for (auto& s : routines_)
    if (s->root) std::exchange(s->root, {}).destroy();
}

RoutineHandle RoutineScheduler::start(Component* owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  auto st = std::make_unique<RoutineState>();
  st->owner = owner;
  st->root = h;
  st->current = h;
  st->id = nextId_++;
  h.promise().state = st.get();
  ++owner->routineCount_;
  RoutineState* raw = st.get();
  routines_.push_back(std::move(st));
  resumeOne(raw);
  return {raw->id};
}

void RoutineScheduler::resumeOne(RoutineState* s) {
  s->wait = nullptr;
  s->running = true;
  s->current.resume();
  s->running = false;
  if (s->stopped || s->root.done()) {
    std::exception_ptr error = s->root.done() ? s->root.promise().error : nullptr;
    finish(s);
    if (error) std::rethrow_exception(error);
  }
}

void RoutineScheduler::finish(RoutineState* s) {
  retire(s);
  if (s->root) {
    Routine::Handle h = std::exchange(s->root, {});
    h.destroy();  // destroys nested routines too: they live in their parents' frames
  }
  finished_ = true;
}

void RoutineScheduler::retire(RoutineState* s) {
  if (s->retired) return;
  s->retired = true;
  s->stopped = true;
  --s->owner->routineCount_;
}

void RoutineScheduler::stopState(RoutineState* s) {
  if (s->retired) return;
  retire(s);
  // A routine that stops itself runs on to its next wait; its frame goes when it suspends.
  if (!s->running) finish(s);
}

void RoutineScheduler::stop(Component* owner, RoutineHandle handle) {
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    RoutineState* s = routines_[i].get();
    if (s && s->owner == owner && s->id == handle.id) stopState(s);
  }
}

void RoutineScheduler::stopAll(Component* owner) {
  for (std::size_t i = 0; i < routines_.size() && owner->routineCount_ > 0; ++i) {
    RoutineState* s = routines_[i].get();
    if (s && s->owner == owner) stopState(s);
  }
}

std::size_t RoutineScheduler::count() const {
  std::size_t n = 0;
  for (const auto& s : routines_)
    if (s && !s->retired) ++n;
  return n;
}

void RoutineScheduler::resume(Tick tick) {
  const std::size_t n = routines_.size();  // routines started during the pass wait for the next
  for (std::size_t i = 0; i < n; ++i) {
    RoutineState* s = routines_[i].get();
    if (s->retired || s->running || !s->wait) continue;
    // A wait's condition or action may stop its own routine: the frame (and the wait in it)
    // stays until the question is answered, and a stopped routine is not resumed.
    s->running = true;
    const bool go = s->wait->ready(time_, tick);
    s->running = false;
    if (s->stopped) finish(s);
    else if (go) resumeOne(s);
  }
  if (finished_) {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::unique_ptr<RoutineState>& s) { return s->retired && !s->root; }),
                    routines_.end());
    finished_ = false;
  }
}

}  // namespace qp
