#include "game/world/InventoryElement.h"

#include "engine/scene/Registry.h"

namespace qp::game {

void registerInventoryElement(Registry& registry) {
  registry.component<InventoryElement>("InventoryElement")
      .field("objName", &InventoryElement::objName)
      .field("ui_Sprite", &InventoryElement::ui_Sprite);
}

}  // namespace qp::game
