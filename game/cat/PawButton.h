#pragma once
// The gameplay control panel: the on-screen joystick the cat is steered with, the paw button's
// two looks, and the paw and pause actions. On the desktop a key can press the paw as well
// (`actionButton`, an input button name; empty: none).
#include <string>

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
  Ref<SceneObject> normalPaw;  // no operation changes it
  Ref<SceneObject> angerPaw;   // the angry look drawn over it while a floating window is open
  std::string actionButton;

  void ActionRequired();
  void PauseRequired();
  void SetPaw(bool action);
  void onFrame() override;

 protected:
  void onCreate() override { instance = Ref<PawButton>(this); }
};

// Shows or hides the joystick: it is shown only while the camera follows the cat.
class SpawnJoystick : public Component {
 public:
  inline static Ref<SpawnJoystick> instance;
  Ref<SceneObject> joystick;

  void Activate(bool active) {
    if (joystick) joystick->setActive(active);
  }

 protected:
  void onCreate() override { instance = Ref<SpawnJoystick>(this); }
};

void registerPawButton(Registry& registry);

}  // namespace qp::game
