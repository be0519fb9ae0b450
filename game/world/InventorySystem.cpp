#include "game/world/InventorySystem.h"

#include "engine/appsupport/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/script/LevelEditor.h"
#include "game/ui/UIController.h"

namespace qp::game {

namespace {

void showPlaceholder(bool on) {
  if (UIController::instance && UIController::instance->firstHidden) UIController::instance->firstHidden->setActive(on);
}

}  // namespace

void InventorySystem::AddElementToInventory(InventoryElement* element) {
  if (!element) return;
  inventory.push_back(Ref<InventoryElement>(element));
  showPlaceholder(false);

  // Without an interface controller the slot is made at the top level.
  SceneObject* parent = UIController::instance ? UIController::instance->inventoryContent.live() : nullptr;
  std::string error;
  SceneObject* slotObject = SceneManager::of(*world()).instantiate(ui_inventory_Prefab, parent, &error);
  UI_InventoryElement* slot = slotObject ? slotObject->getComponent<UI_InventoryElement>() : nullptr;
  if (slot) {
    inventory_ui.push_back(Ref<UI_InventoryElement>(slot));
    slot->SetInventoryData(element);
  } else {
    // The bar cannot show the item; say so rather than leave a silent gap.
    Log::global().error("InventorySystem: no inventory slot for \"" + element->objName + "\": " +
                        (slotObject ? std::string("the slot template has no UI_InventoryElement") : error));
    if (slotObject) world()->destroy(slotObject);
  }

  if (LevelEditor::instance) LevelEditor::instance->CheckInventoryElementAsRequired(element->objName);
}

void InventorySystem::InventoryEmptyness() {
  if (inventory_ui.empty()) showPlaceholder(true);
}

void InventorySystem::ClearInventory() {
  for (auto& slot : inventory_ui)
    if (slot && slot->object()) world()->destroy(slot->object());
  inventory_ui.clear();
  inventory.clear();
  showPlaceholder(true);
}

void registerInventorySystem(Registry& registry) {
  registry.component<InventorySystem>("InventorySystem")
      .field("inventory", &InventorySystem::inventory)
      .field("inventory_ui", &InventorySystem::inventory_ui)
      .field("ui_inventory_Prefab", &InventorySystem::ui_inventory_Prefab)
      .method("InventoryEmptyness", &InventorySystem::InventoryEmptyness)
      .method("ClearInventory", &InventorySystem::ClearInventory);
}

}  // namespace qp::game
