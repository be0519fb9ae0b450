#pragma once
// The gameplay interface's paw button. Only what the screens and the game controller use is
// here today: the on-screen joystick beside it (re-centred on pause and level start, hidden on
// the time-over screen) and the angry-paw look that the floating windows switch. Its press and
// pause operations and its normal look come with the cat.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Joystick.h"

namespace qp {
class Registry;
}

namespace qp::game {

class PawButton : public Component {
 public:
  inline static Ref<PawButton> instance;
  Ref<Joystick> joystick;
  Ref<SceneObject> angerPaw;

 protected:
  void onCreate() override { instance = Ref<PawButton>(this); }
};

void registerPawButton(Registry& registry);

}  // namespace qp::game
