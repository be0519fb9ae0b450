#pragma once
// A content check of the house: a cat standing on a room's floor bound must not reach a trigger
// of another room, or a cat in one room could take an element of its neighbour (a door with its
// press window over the wrong room). For every scene file with a cat, each room's floor bounds,
// widened by half the cat's box on every side, are tested against the trigger boxes of the
// elements of every other room; `check-content` warns of each overlap.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace qp::game {

// The warnings for one scene file's objects, as built.
std::vector<std::string> roomReachWarnings(const std::string& file, const std::vector<Ref<SceneObject>>& roots);

// Adds the check to the content checker.
void registerRoomReachCheck();

}  // namespace qp::game
