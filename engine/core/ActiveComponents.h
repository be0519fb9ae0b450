#pragma once
// The components that take part in the world's passes: for each of the per-step, per-frame and
// after-update passes, the active and enabled components whose class has that hook
// (Component::hooksOf), in creation order. A frame's passes thus cost what takes part in them,
// however much else exists.
//
// A pass walks its list while callbacks switch components on and off, so changes are noted as
// they happen and brought into the lists before the next pass: a component switched on during a
// pass waits for the next pass, one switched off is skipped at once.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qp {

class ActiveComponents {
 public:
  enum Pass : std::uint8_t { kStep, kFrame, kLate, kPassCount };

  // The component became active and enabled, or stopped being so.
  void add(Component* c);
  void remove(Component* c);

  // Active and enabled components, whatever their hooks.
  std::size_t size() const { return count_; }
  // Changes whenever a component becomes active or inactive: what is worked out from the set
  // of active components (who hears a trigger pair's stays) holds while it stays the same.
  std::uint64_t version() const { return version_; }

  // Calls `call(c)` for each component of the pass that is still active and enabled when its
  // turn comes, giving it its first-active callback first if it has not had it.
  template <class F>
  void forEach(Pass pass, F&& call);

  // Brings the lists up to date now, unless a pass is under way, letting go of the components
  // that left them (the world does it after its destruction flush, so that their memory goes).
  void settle() {
    if (running_ == 0) sync();
  }

 private:
  struct Entry {
    std::uint64_t seq;
    Component* component;
  };
  static constexpr std::uint8_t hookOf(Pass p) { return std::uint8_t(1u << p); }
  void noteChange(Component* c);
  // Brings the lists up to date with the changes noted since the last time.
  void sync();
  // The list of a pass run from inside a pass: what is listed, plus what is waiting to be.
  std::vector<Entry> nestedSnapshot(Pass pass) const;
  template <class F>
  static void run(const std::vector<Entry>& list, F& call);

  std::array<std::vector<Entry>, kPassCount> lists_;
  std::vector<Ref<Component>> changed_;  // components whose listing may be out of date
  std::size_t count_ = 0;
  std::uint64_t version_ = 0;
  int running_ = 0;  // passes under way: the lists must not change under them
};

template <class F>
void ActiveComponents::run(const std::vector<Entry>& list, F& call) {
  // By index, with the length taken now: the list does not change while a pass runs, and
  // nothing is freed before the end of the frame, so every pointer stays valid.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i].component;
    if (!c->activeEnabled_) continue;
    if (!c->started_) {
      c->started_ = true;
      c->onStart();
      if (!c->activeEnabled_) continue;
    }
    call(c);
  }
}

template <class F>
void ActiveComponents::forEach(Pass pass, F&& call) {
  struct Running {
    int& n;
    explicit Running(int& r) : n(r) { ++n; }
    ~Running() { --n; }
  };
  if (running_ > 0) {
    const std::vector<Entry> own = nestedSnapshot(pass);
    Running r(running_);
    run(own, call);
    return;
  }
  sync();
  Running r(running_);
  run(lists_[pass], call);
}

}  // namespace qp
