/*
 * Carries out the pick-up of an item: it plays the sound, switches the linked objects, releases
 * the cat's current element, fills the inventory and hides the item in the room. The item's own
 * object is kept, because the inventory entries refer to it and read its name and picture from it;
 * InventorySystem destroys it on use.
 */
#include "game/world/InventoryElement.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Registry.h"
#include "game/cat/PlayerInteraction.h"
#include "game/cat/PlayerMovement.h"
#include "game/ui/ElementWindows.h"
#include "game/world/InventorySystem.h"

namespace qp::game {

void InventoryElement::ActivateElement() {
  if (source && !source->clip.empty()) source->Play();
  if (activate) activate->setActive(true);
  if (dectivate) dectivate->setActive(false);
  PlayerInteraction* interaction = PlayerInteraction::instance.get();
  // Skipped when the item was not the cat's current element, for instance when it is handed over
  // by something else, so another element's window and press stay untouched.
  if (interaction && interaction->lastInteractionElement.get() == this) {
    windows::closePress();
    windows::closeRequired();
    interaction->SetInteractionElement(nullptr);
    interaction->StopAction();  // the press is used up: the next element takes the next press
  }
  if (PlayerMovement::instance) PlayerMovement::instance->InteractionAnimations("Paw");
  // The same item is added count times: a count of 3 makes three entries that share this one
  // object, and a count of 0 or less adds none.
  if (InventorySystem* inventory = InventorySystem::instance.get())
    for (int i = 0; i < count; ++i) inventory->AddElementToInventory(this);
  if (SceneObject* first = object()->child(0)) first->setActive(false);
  // With the box off, the item can no longer be offered through this collider although its object
  // is still there.
  if (auto* box = getComponent<BoxCollider>()) box->setEnabled(false);
  if (changeLogicByList) ChangeLogicByList();
}

void registerInventoryElement(Registry& registry) {
  registry.component<InventoryElement, InteractionElement>("InventoryElement")
      .field("objName", &InventoryElement::objName)
      .field("count", &InventoryElement::count)
      .field("ui_Sprite", &InventoryElement::ui_Sprite)
      .field("changeLogicByList", &InventoryElement::changeLogicByList)
      .field("activate", &InventoryElement::activate)
      .field("dectivate", &InventoryElement::dectivate);
}

}  // namespace qp::game
