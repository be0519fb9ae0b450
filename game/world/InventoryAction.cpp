#include "game/world/InventoryAction.h"

#include "engine/scene/Registry.h"

namespace qp::game {

void registerInventoryAction(Registry& registry) {
  registry.component<InventoryAction, InteractionElement>("InventoryAction")
      .field("requiredName", &InventoryAction::requiredName)
      .field("specificAnimationPlay", &InventoryAction::specificAnimationPlay)
      .field("delay", &InventoryAction::delay)
      .field("lookRotationRequired", &InventoryAction::lookRotationRequired)
      .field("y_angle", &InventoryAction::y_angle)
      .field("defaultObj", &InventoryAction::defaultObj)
      .field("completedObj", &InventoryAction::completedObj)
      .field("changeLogicOnNewByList", &InventoryAction::changeLogicOnNewByList)
      .field("addToInventory", &InventoryAction::addToInventory);
}

}  // namespace qp::game
