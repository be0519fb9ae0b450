#pragma once
// The interface's controls: button, toggle and slider. Each reports through an EventList that
// the scene binds to operations and code can listen to.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/EventList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace qp {

class Selectable : public Component {
 public:
  bool interactable = true;
  // Interactable, and no canvas group above it says otherwise.
  bool isInteractable() const;
};

class Button : public Selectable, public PointerClickHandler {
 public:
  EventList onClick;
  // What a click does: the bindings and listeners, if the button can be used.
  void click();
  void onPointerClick(const PointerEventData&) override { click(); }
};

class Toggle : public Selectable, public PointerClickHandler {
 public:
  bool isOn = false;
  Ref<Graphic> graphic;  // shown while on (the check mark)
  EventList onValueChanged;  // receives the new state

  void setIsOn(bool on);  // reports a change
  void setIsOnWithoutNotify(bool on);
  void onPointerClick(const PointerEventData&) override;

 protected:
  void onEnable() override { showGraphic(); }

 private:
  void showGraphic();
};

class Slider : public Selectable, public PointerDownHandler, public DragHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  float value = 0;
  Ref<RectTransform> fillRect;    // stretched from the left to the value
  Ref<RectTransform> handleRect;  // placed at the value
  EventList onValueChanged;       // receives the new value

  void setValue(float v);  // clamps; reports a change
  void setValueWithoutNotify(float v);
  float normalizedValue() const;
  void onPointerDown(const PointerEventData& e) override { fromPointer(e.position); }
  void onDrag(const PointerEventData& e) override { fromPointer(e.position); }

 protected:
  void onEnable() override { updateVisuals(); }

 private:
  float clampValue(float v) const;
  void fromPointer(Vec2 screen);
  void updateVisuals();
};

}  // namespace qp
