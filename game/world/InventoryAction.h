#pragma once
// An item-use spot: an interaction element that asks for one item by name. Standing at it shows
// the needed item's picture in the item-required window; a paw press with the item carried
// uses it (the first carried item of that name), plays an optional cat animation, waits `delay`
// seconds of game time and then switches the spot to its completed look, rewrites residents'
// routines and can hand out a new item. The level script asks `IsComplete()`.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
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
  // The spot is being used: its timed completion is under way.
  bool IsInUse() const { return inUse; }

  // The use: without the needed item the press is consumed and nothing changes.
  void ActivateElement() override;
  // Shows the needed item's picture above the spot (the press window is not shown here).
  void OpenUI() override;
  // Offers the spot only while it is neither complete nor being used.
  void onTriggerStay(Collider& other) override;

  void Complete();
  // Hands `addToInventory` over: exactly one slot, without the pick-up's sound or animation.
  void AddElementToInventory();
  void HideElement();
  Routine CompleteRoutine();

 protected:
  bool complete = false;
  friend void registerInventoryAction(Registry& registry);

 private:
  bool inUse = false;
};

void registerInventoryAction(Registry& registry);

}  // namespace qp::game
