#include "game/ui/FillUpWindowUI.h"

#include <algorithm>

#include "engine/scene/Registry.h"

namespace qp::game {

// The fraction is kept within 0..1 (the last frame of an action may run past its time), and a
// required amount of zero shows an empty bar rather than dividing by it.
void FillUpWindowUI::SetSliderFiller(float current, float reqired) {
  if (!slider) return;
  slider->fillAmount = reqired > 0 ? std::clamp(current / reqired, 0.0f, 1.0f) : 0.0f;
}

void registerFillUpWindowUI(Registry& registry) {
  registry.component<FillUpWindowUI, WindowUI>("FillUpWindowUI").field("slider", &FillUpWindowUI::slider);
}

}  // namespace qp::game
