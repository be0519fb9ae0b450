#pragma once
// The item-required window: a floating window with the picture of the item a spot needs.
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "game/ui/WindowUI.h"

namespace qp::game {

class ComponentRequiredWindow : public WindowUI {
 public:
  Ref<Image> avatar;

  // An empty picture (no picture registered for the item) keeps the one shown before.
  void SetRequiredAvatar(const std::string& s);
};

void registerComponentRequiredWindow(Registry& registry);

}  // namespace qp::game
