#pragma once
// Pointer events for interfaces: the front end (mouse, touch) or a scenario feeds positions in
// screen pixels; hit testing finds the topmost graphic under the pointer and the event goes to
// the nearest object, from that graphic upward, with a component that handles it.
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace qp {

class World;
class Graphic;

struct PointerEventData {
  int pointerId = 0;
  Vec2 position;       // screen pixels, origin bottom left
  Vec2 delta;          // since the last event of this pointer
  Vec2 pressPosition;  // where the press began
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void onPointerDown(const PointerEventData& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void onPointerUp(const PointerEventData& e) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void onPointerClick(const PointerEventData& e) = 0;
};
class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void onPointerEnter(const PointerEventData& e) = 0;
};
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void onPointerExit(const PointerEventData& e) = 0;
};
// Moves of the pointer over the object, pressed or not.
class PointerMoveHandler {
 public:
  virtual ~PointerMoveHandler() = default;
  virtual void onPointerMove(const PointerEventData& e) = 0;
};
// Moves of a pointer that was pressed on the object, wherever it is now.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void onDrag(const PointerEventData& e) = 0;
};

// Told of every pointer event fed in from outside, before it is handled (the run recorder).
class PointerObserver {
 public:
  enum class Kind { Move, Down, Up, Leave };
  virtual ~PointerObserver() = default;
  virtual void pointerEvent(Kind kind, Vec2 screen, int pointerId) = 0;
};

class PointerEvents {
 public:
  explicit PointerEvents(World& world) : world_(world) {}
  // One observer at a time; null stops the reports.
  void setObserver(PointerObserver* observer) { observer_ = observer; }

  void pointerMove(Vec2 screen, int pointerId = 0);
  void pointerDown(Vec2 screen, int pointerId = 0);
  void pointerUp(Vec2 screen, int pointerId = 0);
  // The pointer left the screen (a lifted finger, the mouse leaving the window).
  void pointerLeave(int pointerId = 0);

  // The object of the topmost hittable graphic at a screen point, or null.
  SceneObject* hitTest(Vec2 screen) const;

 private:
  struct Pointer {
    Vec2 position;
    Vec2 pressPosition;
    std::vector<Ref<SceneObject>> hovered;  // the hit object and its parents
    Ref<SceneObject> pressTarget;          // where down went
    Ref<SceneObject> clickTarget;          // the click handler found at the press
    Ref<SceneObject> dragTarget;
    bool pressed = false;
  };
  void updateHover(Pointer& p, PointerEventData& e);
  void move(Vec2 screen, int pointerId);
  void report(PointerObserver::Kind kind, Vec2 screen, int pointerId) {
    if (observer_) observer_->pointerEvent(kind, screen, pointerId);
  }
  World& world_;
  PointerObserver* observer_ = nullptr;
  std::map<int, Pointer> pointers_;
};

// The nearest object from `o` upward with an active, enabled component of handler kind H.
template <class H>
H* findHandler(SceneObject* o, SceneObject** at = nullptr);

}  // namespace qp

#include "engine/ui/PointerEvents.inl"
