#pragma once
// A walker for the demo scene: it paces along x with the "Horizontal" axis, stays between
// two marks, and counts the presses of "Action". It shows the whole path from a scene file
// through the frame order to a scenario's probes, and nothing else depends on it.
#include "engine/core/Component.h"

namespace qp {
class Registry;
}

namespace qp::game {

class DemoWalker : public Component {
 public:
  float speed = 2;  // units per second at full axis
  float minX = -5;
  float maxX = 5;
  int actionPresses = 0;
  void onPhysicsStep() override;
  void onFrame() override;

 protected:
};

void registerDemoWalker(Registry& registry);

}  // namespace qp::game
