#pragma once
// The on-screen joystick: press inside it and drag; the handle (its first child) follows the
// pointer within `handleRange` canvas units, and the input is the handle's offset divided by the
// range, each axis in [-1, 1]. Works with a mouse as with a finger. While no pointer holds it,
// it can follow two input axes instead (the desktop's keys), so that one control carries all
// steering: its value is then the axes' raw values, and the handle shows them.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace qp {

class Joystick : public Component, public PointerDownHandler, public DragHandler, public PointerUpHandler {
 public:
  float handleRange = 100;  // canvas units
  float deadZone = 0;       // inputs shorter than this read as zero
  std::string horizontalAxis;  // input axes followed while no pointer holds the joystick
  std::string verticalAxis;    // (empty: none)

  float Horizontal() const { return input().x; }
  float Vertical() const { return input().y; }
  Vec2 input() const;
  // Zero input, handle back at the centre.
  void Reset();

  void onPointerDown(const PointerEventData& e) override {
    held_ = true;
    follow(e.position);
  }
  void onDrag(const PointerEventData& e) override { follow(e.position); }
  void onPointerUp(const PointerEventData&) override { Reset(); }
  void onLateFrame() override;

 protected:
  void onDisable() override { Reset(); }

 private:
  void follow(Vec2 screen);
  void placeHandle(Vec2 d);
  Vec2 axes() const;
  Vec2 input_{};
  bool held_ = false;
};

}  // namespace qp
