/*
 * Puts a new sprite on the window's image when both the name and the image are there, and
 * registers the class with WindowUI as its base.
 */
#include "game/ui/ComponentRequiredWindow.h"

#include "engine/scene/Registry.h"

namespace qp::game {

void ComponentRequiredWindow::SetRequiredAvatar(const std::string& s) {
  if (!s.empty() && avatar) avatar->sprite = s;
}

void registerComponentRequiredWindow(Registry& registry) {
  registry.component<ComponentRequiredWindow, WindowUI>("ComponentRequiredWindow")
      .field("avatar", &ComponentRequiredWindow::avatar)
      .method("SetRequiredAvatar", &ComponentRequiredWindow::SetRequiredAvatar);
}

}  // namespace qp::game
