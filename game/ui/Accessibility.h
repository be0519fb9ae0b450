#pragma once
// The player's accessibility choices, kept in the preference store beside the slower-game
// option (the game itself acts on them, on any front end): the text size in three steps, a
// high-contrast interface, and reduced motion (highlighted buttons do not tilt, the privacy
// notice does not shake, fades take a quarter of their time). The pause menu's controls switch
// them; they apply at once and from the next start on.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"

namespace qp {
class Registry;
}

namespace qp::game {

namespace accessibility {
constexpr int kTextSteps = 3;
int textSize();  // 0 normal, 1 large, 2 largest
bool highContrast();
bool reducedMotion();
// How much larger texts are drawn at a step.
float textScaleOf(int step);
// What a fade or a pause of motion takes under the current choice: a quarter with reduced motion.
float motionTime(float seconds);
// Sets the interface's look from the stored choices.
void applyLook();
}  // namespace accessibility

class AccessibilityOptions : public Component {
 public:
  inline static Ref<AccessibilityOptions> instance;

  Ref<Toggle> contrastToggle, motionToggle;
  Ref<Text> textSizeRu, textSizeEn;  // the text-size button's captions, showing the step

  void NextTextSize();
  void SetHighContrast(bool on);
  void SetReducedMotion(bool on);
  // The controls as the stored choices say.
  void Refresh();

 protected:
  void onCreate() override { instance = Ref<AccessibilityOptions>(this); }
  void onEnable() override;
};

void registerAccessibility(Registry& registry);

}  // namespace qp::game
