#pragma once
// The carried items and the inventory bar. Each carried item has one slot in the bar, made
// from a template under the interface's inventory container (in the menu scene, so the slots
// outlive a level) and laid out left to right after the bar's placeholder; the game controller
// empties everything whenever a level is left or restarted. An item-use spot uses the first
// carried item with the name it needs. The keyboard selection mode ("Inventory" to open and
// close it, "Horizontal" to move) stops the cat and enlarges the selected slot; using items
// never depends on the selection.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TemplateRef.h"
#include "game/world/InventoryElement.h"
#include "game/world/UI_InventoryElement.h"

namespace qp {
class Registry;
}

namespace qp::game {

class InventoryAction;

class InventorySystem : public Component {
 public:
  inline static Ref<InventorySystem> instance;
  std::vector<Ref<InventoryElement>> inventory;        // in pick-up order; an item of count n is here n times
  std::vector<Ref<UI_InventoryElement>> inventory_ui;  // the bar's slots, same order
  int selectedElement = 0;                             // index of the selected slot
  TemplateRef ui_inventory_Prefab;                     // copied for every new slot
  bool openened = false;                               // keyboard selection mode is on
  float slotStep = 140;  // canvas units from one slot's left edge to the next one's

  void AddElementToInventory(InventoryElement* element);
  // Uses the first carried item named `action->requiredName`; false when none is carried.
  bool CheckInventoryAction(InventoryAction* action);
  // Removes the selected item and its slot and destroys the item's object.
  void ElementActionComplete();
  // Shows the bar's placeholder when the bar is empty.
  void InventoryEmptyness();
  void ClearInventory();

  void OpenInventory();
  void CloseInventory();
  void MakeSelectedBigger();
  void MakeSelectedNormal();

  void onFrame() override;

 protected:
  void onCreate() override { instance = Ref<InventorySystem>(this); }

 private:
  // The slot standing for `element`, the first one of its slots, or null when it has none.
  std::vector<Ref<UI_InventoryElement>>::iterator slotOf(const InventoryElement* element);
  // Puts the slots side by side in bar order, the first one where the placeholder stands.
  void layOutSlots();
};

void registerInventorySystem(Registry& registry);

}  // namespace qp::game
