#pragma once
// Checks that a game adds to the content checker. The engine knows no game, so what a game's
// scenes must satisfy beyond loading (which objects may overlap, say) is handed in here: each
// check sees one scene file's objects as built, detached and never started, and adds warnings
// that name the file and what it found. Warnings are reported but do not fail the check.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace qp {

using ContentSceneCheck = std::function<void(const std::string& file, const std::vector<Ref<SceneObject>>& roots,
                                             std::vector<std::string>& warnings)>;

// Adds the check under `name`, or replaces the one of that name (so registering twice is one).
void setContentSceneCheck(const std::string& name, ContentSceneCheck check);
// Runs every check on one built scene file, in the order of their names.
void runContentSceneChecks(const std::string& file, const std::vector<Ref<SceneObject>>& roots,
                           std::vector<std::string>& warnings);

}  // namespace qp
