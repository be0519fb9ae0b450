#pragma once
// Tells the world's run recorder (when the front end made one) that a level begins, with what a
// replay needs to begin it the same way from a fresh game: the menu scene, the goals' language,
// the level started from it, and the probes whose values at the end make the replay's checks.
namespace qp {
class World;
}

namespace qp::game {

void noteLevelRunBegins(World& world, int level);

}  // namespace qp::game
