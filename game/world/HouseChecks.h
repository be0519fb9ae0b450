#pragma once
// Content checks of a house's parts that a level designer most often gets wrong, each an error
// of check-content naming the file, the object and what is wrong:
//   - a door without its brother: "brotherDoor" names nothing or the door itself, or the brother
//     does not name this door back (a passage would come out at a door that leads elsewhere);
//   - a door or a resident's action point in no room: the room is the nearest object above with
//     a Room, as the game binds it at start-up, and without one a door joins no room's door
//     search and a resident can find no way to the point.
// And a warning (reported only) for a room without its player-facing name in English or in
// Russian ("place", "placeRu"): the game still plays, but the caught screen tells the catch
// there without the room.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace qp::game {

// The errors of one scene file's objects, as built.
std::vector<std::string> houseErrors(const std::string& file, const std::vector<Ref<SceneObject>>& roots);

// The warnings of one scene file's objects, as built.
std::vector<std::string> houseWarnings(const std::string& file, const std::vector<Ref<SceneObject>>& roots);

// Adds the check to the content checker.
void registerHouseChecks();

}  // namespace qp::game
