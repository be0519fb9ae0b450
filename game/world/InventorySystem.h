#pragma once
// The carried items and the inventory bar. Each carried item has one slot in the bar, made
// from a template under the interface's inventory container (in the menu scene, so the slots
// outlive a level); the game controller empties everything whenever a level is left or
// restarted. Using items at spots and the keyboard selection mode come with the house world.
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

class InventorySystem : public Component {
 public:
  inline static Ref<InventorySystem> instance;
  std::vector<Ref<InventoryElement>> inventory;       // in pick-up order
  std::vector<Ref<UI_InventoryElement>> inventory_ui;  // the bar's slots, same order
  TemplateRef ui_inventory_Prefab;                     // copied for every new slot

  void AddElementToInventory(InventoryElement* element);
  // Shows the bar's placeholder when the bar is empty.
  void InventoryEmptyness();
  void ClearInventory();

 protected:
  void onCreate() override { instance = Ref<InventorySystem>(this); }
};

void registerInventorySystem(Registry& registry);

}  // namespace qp::game
