#include "game/demo/DemoWalker.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/scene/Registry.h"

namespace qp::game {

void DemoWalker::onPhysicsStep() {
  SceneObject* o = object();
  Vec3 p = o->localPosition();
  const float axis = world()->input().getAxisRaw("Horizontal");
  // Not std::clamp: a scene may set minX above maxX, and then the walker rests at minX.
  p.x = std::max(minX, std::min(p.x + axis * speed * static_cast<float>(time().stepDelta()), maxX));
  o->setLocalPosition(p);
}

// Presses are read per frame: a frame may run no physics step, and a press lasts one frame.
void DemoWalker::onFrame() {
  if (world()->input().getButtonDown("Action")) ++actionPresses;
}

void registerDemoWalker(Registry& registry) {
  registry.component<DemoWalker>("DemoWalker")
      .field("speed", &DemoWalker::speed)
      .field("minX", &DemoWalker::minX)
      .field("maxX", &DemoWalker::maxX)
      .field("actionPresses", &DemoWalker::actionPresses);
}

}  // namespace qp::game
