#pragma once
// Checks that a game adds to the content checker. The engine knows no game, so what a game's
// scenes must satisfy beyond loading (doors in pairs, a goal tied to a step its level has, which
// objects may overlap) is handed in here. Each check sees every scene file of the content folder
// at once, as built, detached and never started, so that it can compare one scene with another
// (the menu's goals with the levels' scripts); it adds errors, which fail the check, and
// warnings, which are reported only, each naming the file and what it found.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace qp {

// One scene file as the checker built it.
struct CheckedScene {
  std::string file;                   // the file, as messages name it
  std::string name;                   // its name in the build list; empty when it is not listed
  int buildIndex = -1;                // its place in the build list; -1 when it is not listed
  std::vector<Ref<SceneObject>> roots;
};

struct ContentFindings {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

using ContentSceneCheck = std::function<void(const std::vector<CheckedScene>& scenes, ContentFindings& out)>;

// Adds the check under `name`, or replaces the one of that name (so registering twice is one).
void setContentSceneCheck(const std::string& name, ContentSceneCheck check);
// Runs every check on the built scene files, in the order of their names.
void runContentSceneChecks(const std::vector<CheckedScene>& scenes, ContentFindings& out);

// Calls `f` with every object of `roots` and their descendants, depth first.
template <class F>
void eachObject(const std::vector<Ref<SceneObject>>& roots, F&& f) {
  for (const auto& r : roots)
    if (r) r->visit([&](SceneObject& o) { f(o); });
}

}  // namespace qp
