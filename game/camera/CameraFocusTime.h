#pragma once
// Sends the camera to an object for a few seconds when it first becomes active, then back to
// the cat. Once per component, even if it is deactivated and activated again.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace qp {
class Registry;
}

namespace qp::game {

class CameraFocusTime : public Component {
 public:
  Ref<SceneObject> newTarget;
  float timer = 0;  // seconds of game time on the new target

  bool focused() const { return done; }

 protected:
  void onStart() override;

 private:
  Routine focus();
  bool done = false;
};

void registerCameraFocusTime(Registry& registry);

}  // namespace qp::game
