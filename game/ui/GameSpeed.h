#pragma once
// The slower-game option: while it is on, play runs at three quarters of its speed (time scale
// 0.75 instead of 1); the menus, the pause and the advert screen keep their own scales. The
// choice is kept in the preference store; the pause menu's toggle switches it, and the win
// screen says when a level was won with it on.
//
// It works on top of the game controller's scales: after each frame, a level in play at the
// normal scale is slowed, and anything else at the slowed scale goes back to normal. So the
// frame right after a resume still runs at full speed (1/60 s of it).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Controls.h"

namespace qp {
class Registry;
}

namespace qp::game {

class GameSpeed : public Component {
 public:
  inline static Ref<GameSpeed> instance;
  static constexpr double kSlowerScale = 0.75;

  Ref<Toggle> toggle;         // the pause menu's switch; shows the stored choice
  Ref<SceneObject> winNote;   // on the win screen, shown while the option is on

  bool Slower() const;
  void SetSlower(bool on);
  void onLateFrame() override;

 protected:
  void onCreate() override { instance = Ref<GameSpeed>(this); }
};

void registerGameSpeed(Registry& registry);

}  // namespace qp::game
