#pragma once
// The progress window: a floating window whose image fills with the progress of an action.
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "game/ui/WindowUI.h"

namespace qp::game {

class FillUpWindowUI : public WindowUI {
 public:
  Ref<Image> slider;

  void SetSliderFiller(float current, float reqired);
};

void registerFillUpWindowUI(Registry& registry);

}  // namespace qp::game
