#pragma once
// The on-screen joystick: press inside it and drag; the handle (its first child) follows the
// pointer within `handleRange` canvas units, and the input is the handle's offset divided by the
// range, each axis in [-1, 1]. Works with a mouse as with a finger.
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace qp {

class Joystick : public Component, public PointerDownHandler, public DragHandler, public PointerUpHandler {
 public:
  float handleRange = 100;  // canvas units
  float deadZone = 0;       // inputs shorter than this read as zero

  float Horizontal() const { return input_.x; }
  float Vertical() const { return input_.y; }
  Vec2 input() const { return input_; }
  // Zero input, handle back at the centre.
  void Reset();

  void onPointerDown(const PointerEventData& e) override { follow(e.position); }
  void onDrag(const PointerEventData& e) override { follow(e.position); }
  void onPointerUp(const PointerEventData&) override { Reset(); }

 protected:
  void onDisable() override { Reset(); }

 private:
  void follow(Vec2 screen);
  Vec2 input_{};
};

}  // namespace qp
