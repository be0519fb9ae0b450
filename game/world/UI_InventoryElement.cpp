/*
 * Binds an inventory slot to an item and shows the item's sprite; for a null item the image keeps
 * its sprite.
 */
#include "game/world/UI_InventoryElement.h"

#include "engine/scene/Registry.h"

namespace qp::game {

void UI_InventoryElement::SetInventoryData(InventoryElement* elem) {
  myElement = Ref<InventoryElement>(elem);
  if (image && elem) image->sprite = elem->ui_Sprite;
}

void registerUIInventoryElement(Registry& registry) {
  registry.component<UI_InventoryElement>("UI_InventoryElement").field("image", &UI_InventoryElement::image);
}

}  // namespace qp::game
