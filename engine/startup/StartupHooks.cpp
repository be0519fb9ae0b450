/*
 * Keeps one process-wide list of named hooks behind a mutex and runs those of a requested phase in
 * list order, stopping at the first that returns false.
 */
#include "engine/startup/StartupHooks.h"

#include <mutex>
#include <vector>

namespace qp {

namespace {
struct Entry {
  std::string name;
  StartupPhase phase;
  StartupHook hook;
};
std::mutex hooksMutex;
std::vector<Entry> hooks;  // under hooksMutex
}  // namespace

void setStartupHook(const std::string& name, StartupPhase phase, StartupHook hook) {
  std::lock_guard lock(hooksMutex);
  for (auto& e : hooks)
    if (e.name == name) {
      // Overwriting in place keeps the entry's turn in the running order.
      e = {name, phase, std::move(hook)};
      return;
    }
  hooks.push_back({name, phase, std::move(hook)});
}

void clearStartupHooks() {
  std::lock_guard lock(hooksMutex);
  hooks.clear();
}

bool runStartupHooks(StartupPhase phase, World& world, const GameStart& start, std::ostream& err) {
  std::vector<Entry> now;
  {
    std::lock_guard lock(hooksMutex);
    // The hooks run from a copy with the mutex released, so a hook may itself register hooks
    // without deadlocking.
    now = hooks;
  }
  for (const auto& e : now)
    if (e.phase == phase && !e.hook(world, start, err)) return false;
  return true;
}

}  // namespace qp
