#pragma once
// The free-camera element: an interface element that, while free panning is permitted
// (`freeCameraActive`), turns free mode on while a finger presses it and drags the view with the
// finger. A script step that follows the cat permits panning; one that shows another object,
// the closing of a level's screens and the win screen forbid it.
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace qp {
class Registry;
}

namespace qp::game {

class FreeScroller : public Component, public PointerDownHandler, public PointerUpHandler, public DragHandler {
 public:
  inline static bool freeCameraActive = false;

  void onPointerDown(const PointerEventData& e) override;
  void onPointerUp(const PointerEventData& e) override;
  void onDrag(const PointerEventData& e) override;
};

void registerFreeScroller(Registry& registry);

}  // namespace qp::game
