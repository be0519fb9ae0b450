/*
 * Turns clicks and pointer positions into control state, and that state into what the player sees.
 * Player actions must pass the enabled and interactable checks; the setters skip them, so code can
 * still change a locked control. A setter that notifies does so only on a change, after state and
 * visuals are up to date.
 */
#include "engine/ui/Controls.h"

#include <algorithm>
#include <cmath>

namespace qp {

bool Selectable::isInteractable() const {
  if (!interactable) return false;
  // The walk starts at the control's own object, so a group placed there counts too.
  for (SceneObject* o = object(); o; o = o->parent())
    if (auto* g = o->getComponent<CanvasGroup>(); g && g->isActiveAndEnabled() && !g->interactable) return false;
  return true;
}

void Button::click() {
  if (isActiveAndEnabled() && isInteractable()) onClick.invoke();
}

void Toggle::setIsOn(bool on) {
  if (on == isOn) return;
  setIsOnWithoutNotify(on);
  onValueChanged.invoke(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn = on;
  showGraphic();
}

void Toggle::showGraphic() {
  if (graphic) graphic->setEnabled(isOn);
}

void Toggle::onPointerClick(const PointerEventData&) {
  if (isActiveAndEnabled() && isInteractable()) setIsOn(!isOn);
}

float Slider::clampValue(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero. Reversed limits work: from 10 to 0, the value 4 gives -6 /
  // -10 = 0.6.
  return maxValue == minValue ? 0.0f : (value - minValue) / (maxValue - minValue);
}

void Slider::setValue(float v) {
  float c = clampValue(v);
  // Comparing the clamped value keeps a drag beyond the end from reporting again and again.
  if (c == value) return;
  setValueWithoutNotify(c);
  onValueChanged.invoke(value);
}

void Slider::setValueWithoutNotify(float v) {
  value = clampValue(v);
  updateVisuals();
}

void Slider::updateVisuals() {
  float n = normalizedValue();
  if (fillRect) {
    fillRect->anchorMin = {0, fillRect->anchorMin.y};
    fillRect->anchorMax = {n, fillRect->anchorMax.y};
  }
  if (handleRect) {
    handleRect->anchorMin = {n, handleRect->anchorMin.y};
    handleRect->anchorMax = {n, handleRect->anchorMax.y};
  }
}

void Slider::fromPointer(Vec2 screen) {
  if (!isActiveAndEnabled() || !isInteractable()) return;
  auto* rt = getComponent<RectTransform>();
  if (!rt) return;
  Rect r = rt->screenRect();
  if (r.w <= 0) return;
  // With the left edge at 100 and a width of 200, a pointer at 150 gives 0.25.
  float n = std::clamp((screen.x - r.x) / r.w, 0.0f, 1.0f);
  setValue(minValue + n * (maxValue - minValue));
}

}  // namespace qp
