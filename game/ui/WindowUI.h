#pragma once
// A floating window: a small interface panel that hovers over a point of the world (above the
// element the cat can use). After all per-frame updates an active window moves to the screen
// projection of its point. Opening any window shows the paw button's angry look; closing any
// window hides it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace qp {
class Registry;
}

namespace qp::game {

class WindowUI : public Component {
 public:
  Vec3 targetPos{};  // world point the window hovers over

  void OpenWindow();
  void CloseWindow();
  void SetWindowPosition(Vec3 pos) { targetPos = pos; }
  void onLateFrame() override;
  // Moves the window over the screen projection of its point, through the camera controller's
  // camera; without one the window stays where it is.
  void placeOverTarget();
};

void registerWindowUI(Registry& registry);

}  // namespace qp::game
