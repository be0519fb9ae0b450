#pragma once
// Turns its object about the z axis so that its local -y axis points at a centre point, while it
// is more than 2 units away from it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qp {
class Registry;
}

namespace qp::game {

class PayLookWhereTap : public Component {
 public:
  Ref<SceneObject> center;
  void onFrame() override;
};

void registerPayLookWhereTap(Registry& registry);

}  // namespace qp::game
