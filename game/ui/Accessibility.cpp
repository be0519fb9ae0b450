/*
 * Turns the stored accessibility preferences into the interface's look, the length of motions and
 * the state of the option controls. The preference store is the only place the choices live: a
 * control writes there first, then applyLook and Refresh read the values back.
 */
#include "game/ui/Accessibility.h"

#include "engine/prefs/Preferences.h"
#include "engine/scene/Registry.h"
#include "engine/ui/InterfaceLook.h"
#include "game/core/PreferenceKeys.h"

namespace qp::game {

namespace accessibility {

// Clamping makes the result a valid index for the scale and caption tables: a stored 7 gives 2, a
// stored -1 gives 0.
int textSize() { return std::clamp(preferences().getInt(prefkeys::kTextSize), 0, kTextSteps - 1); }
// Only a stored 1 counts as on; 0 or any other number reads as off.
bool highContrast() { return preferences().getInt(prefkeys::kHighContrast) == 1; }
bool reducedMotion() { return preferences().getInt(prefkeys::kReducedMotion) == 1; }

float textScaleOf(int step) {
  // One scale is needed for each step: if kTextSteps grew without a new entry here, the added step
  // would scale texts to 0.
  constexpr float kScales[kTextSteps] = {1.0f, 1.25f, 1.5f};
  return kScales[std::clamp(step, 0, kTextSteps - 1)];
}

// With reduced motion a fade of 2 seconds takes 0.5. The preference is read at each call, so a
// change counts from the next one.
float motionTime(float seconds) { return reducedMotion() ? seconds * 0.25f : seconds; }

void applyLook() {
  InterfaceLook& look = interfaceLook();
  look.textScale = textScaleOf(textSize());
  look.highContrast = highContrast();
}

}  // namespace accessibility

namespace {
// Indexed by text step; a missing caption would be a null pointer, so both lists must grow with
// kTextSteps.
const char* const kStepRu[accessibility::kTextSteps] = {"Текст: обычный", "Текст: крупный", "Текст: крупнее"};
const char* const kStepEn[accessibility::kTextSteps] = {"Text: normal", "Text: large", "Text: largest"};
}  // namespace

void AccessibilityOptions::onEnable() {
  accessibility::applyLook();
  Refresh();
}

void AccessibilityOptions::NextTextSize() {
  // Wraps round after the largest step: from 2, (2 + 1) % 3 gives 0, normal size again.
  preferences().setInt(prefkeys::kTextSize, (accessibility::textSize() + 1) % accessibility::kTextSteps);
  accessibility::applyLook();
  Refresh();
}

void AccessibilityOptions::SetHighContrast(bool on) {
  preferences().setInt(prefkeys::kHighContrast, on ? 1 : 0);
  accessibility::applyLook();
}

// Nothing has to be applied here, since motionTime and the button highlight read the preference
// when they need it.
void AccessibilityOptions::SetReducedMotion(bool on) { preferences().setInt(prefkeys::kReducedMotion, on ? 1 : 0); }

void AccessibilityOptions::Refresh() {
  const int step = accessibility::textSize();
  if (textSizeRu) textSizeRu->text = kStepRu[step];
  if (textSizeEn) textSizeEn->text = kStepEn[step];
  // The toggles are set without notifying, so showing a stored choice does not run their handlers
  // and write it again.
  if (contrastToggle) contrastToggle->setIsOnWithoutNotify(accessibility::highContrast());
  if (motionToggle) motionToggle->setIsOnWithoutNotify(accessibility::reducedMotion());
}

void registerAccessibility(Registry& registry) {
  registry.component<AccessibilityOptions>("AccessibilityOptions")
      .field("contrastToggle", &AccessibilityOptions::contrastToggle)
      .field("motionToggle", &AccessibilityOptions::motionToggle)
      .field("textSizeRu", &AccessibilityOptions::textSizeRu)
      .field("textSizeEn", &AccessibilityOptions::textSizeEn)
      .method("NextTextSize", &AccessibilityOptions::NextTextSize)
      .method("SetHighContrast", &AccessibilityOptions::SetHighContrast)
      .method("SetReducedMotion", &AccessibilityOptions::SetReducedMotion)
      .method("Refresh", &AccessibilityOptions::Refresh);
}

}  // namespace qp::game
