/*
 * Keeps the game's scene checks in one process-wide map and runs them by name.
 */
#include "engine/startup/ContentSceneChecks.h"

#include <map>

namespace qp {

namespace {

std::map<std::string, ContentSceneCheck>& checks() {
  // Built on first use, so registering during static initialization works too.
  static std::map<std::string, ContentSceneCheck> all;
  return all;
}

}  // namespace

void setContentSceneCheck(const std::string& name, ContentSceneCheck check) { checks()[name] = std::move(check); }

void runContentSceneChecks(const std::vector<CheckedScene>& scenes, ContentFindings& out) {
  for (const auto& [name, check] : checks())
    if (check) check(scenes, out);
}

}  // namespace qp
