#pragma once
// Hides its object a fixed time of game time after it becomes active. The timer is not reset:
// an object shown again later is hidden again on its next frame.
#include "engine/core/Component.h"

namespace qp {
class Registry;
}

namespace qp::game {

class TurnOffTimer : public Component {
 public:
  float timer = 2;  // seconds of scaled game time
  void onFrame() override;

 protected:
};

void registerTurnOffTimer(Registry& registry);

}  // namespace qp::game
