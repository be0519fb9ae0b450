#pragma once
namespace qp {
class Registry;
// Registers the engine's own component types (interface, audio, camera, collision, animation,
// world pictures) and their fields.
void registerEngineComponents(Registry& registry);
}  // namespace qp
