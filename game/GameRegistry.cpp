#include "game/GameRegistry.h"

#include "engine/EngineComponents.h"
#include "engine/scene/Registry.h"
#include "game/demo/DemoWalker.h"

namespace qp::game {

void registerComponents(Registry& registry) {
  registerEngineComponents(registry);
  registerDemoWalker(registry);
}

}  // namespace qp::game
