#pragma once
// An item-use spot: an interaction element that asks for one item by name. Standing at it shows
// the needed item's picture; a paw press with the item carried uses it, waits `delay` seconds
// and switches the spot to its completed look. The level script asks `IsComplete()`.
//
// This file holds the spot's data, which content and the level script refer to; the use itself
// (the press, the timed completion, the hand-over and the routine changes) lives with the
// inventory.
#include <string>

#include "engine/core/Ref.h"
#include "game/world/InteractionElement.h"
#include "game/world/InventoryElement.h"

namespace qp::game {

class InventoryAction : public InteractionElement {
 public:
  std::string requiredName;           // objName of the item this spot needs
  std::string specificAnimationPlay;  // cat animation on use, empty for none
  float delay = 0;                    // seconds between use and completion
  bool lookRotationRequired = false;
  float y_angle = 0;
  Ref<SceneObject> defaultObj;    // the look before use, hidden on completion
  Ref<SceneObject> completedObj;  // the look after use, shown on completion
  bool changeLogicOnNewByList = false;
  Ref<InventoryElement> addToInventory;  // handed to the cat on completion, may be absent

  bool IsComplete() const { return complete; }

 protected:
  bool complete = false;
  friend void registerInventoryAction(Registry& registry);
};

void registerInventoryAction(Registry& registry);

}  // namespace qp::game
