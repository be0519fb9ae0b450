#pragma once
// The one place the game's component types are registered. The app calls it once at start-up,
// before any scene file is read; tests of the game call it on the registry they use.
namespace qp {
class Registry;
}

namespace qp::game {

// Throws std::logic_error naming both types when a registered type's base class is not registered.
void registerComponents(Registry& registry);

}  // namespace qp::game
