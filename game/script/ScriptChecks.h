#pragma once
// Content checks of the level scripts and the goals tied to them, each an error of check-content
// naming the file, the object, the field and what is wrong:
//   - a step naming nothing: a null in any list of the script or the level data, half of a pair
//     filled in (a teleport's room without its point, a resident without the point or count it
//     is waited for, a move's "from" without its "to"), a goal step list ("actions") naming a
//     step the script does not have;
//   - a room the script opens or closes that is not one of the script's rooms (the rooms under
//     the script's object, as the game looks them up), so opening or closing it does nothing;
//   - a goal of the menu's Goals tied to a step its level's script does not have: entry n of
//     "levels" belongs to level index n, the build list's scene levelBuildIndex(n); its goal texts, their
//     Russian lines and their steps must match in number. A level scene without a script (a
//     placeholder) is not compared.
#include <string>
#include <vector>

#include "engine/startup/ContentSceneChecks.h"

namespace qp::game {

// The errors of the scripts of one scene file's objects, as built.
std::vector<std::string> scriptErrors(const std::string& file, const std::vector<Ref<SceneObject>>& roots);
// The errors of every Goals component among `scenes`, against the level scenes among them.
std::vector<std::string> goalErrors(const std::vector<CheckedScene>& scenes);

// Adds both checks to the content checker.
void registerScriptChecks();

}  // namespace qp::game
