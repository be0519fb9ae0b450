#pragma once
namespace qp {
class Registry;
// Registers the engine's own component types (interface, audio, camera) and their fields.
void registerEngineComponents(Registry& registry);
}  // namespace qp
