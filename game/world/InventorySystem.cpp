/*
 * Keeps two parallel lists, the carried items and their slots in the bar. AddElementToInventory
 * extends both, CheckInventoryAction finds an item by name and passes its index through
 * selectedElement to ElementActionComplete, which removes the item and its slot, and
 * ClearInventory empties everything. The item list decides what can be used, so a missing slot
 * does not block an item. The keyboard mode runs in onFrame and shares selectedElement, while
 * opening and closing it also stops and frees the cat.
 */
#include "game/world/InventorySystem.h"

#include <algorithm>

#include "engine/appsupport/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "game/cat/PlayerMovement.h"
#include "game/script/LevelEditor.h"
#include "game/ui/UIController.h"
#include "game/world/InventoryAction.h"

namespace qp::game {

namespace {

void showPlaceholder(bool on) {
  if (UIController::instance && UIController::instance->firstHidden) UIController::instance->firstHidden->setActive(on);
}

void setCatMoving(bool moving) {
  if (PlayerMovement* cat = PlayerMovement::instance.live()) cat->active = moving;
}

void scaleImage(UI_InventoryElement* slot, float s) {
  if (slot && slot->MySprite()) slot->MySprite()->object()->setLocalScale({s, s, s});
}

}  // namespace

// Adds one entry per call; an item with a larger count is passed in repeatedly by its pick-up. The
// item enters the list before its slot is tried, so a failed slot does not lose it.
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
    layOutSlots();
  } else {
    // The bar cannot show the item; say so rather than leave a silent gap. The item is carried
    // all the same and can be used (spots look for items, not slots).
    Log::global().error("InventorySystem: no inventory slot for \"" + element->objName + "\": " +
                        (slotObject ? std::string("the slot template has no UI_InventoryElement") : error));
    // A copy that has no slot component would otherwise stay in the bar with nothing in
    // inventory_ui to remove it later.
    if (slotObject) world()->destroy(slotObject);
  }

  // Reached whether or not a slot was made, so the level script learns of the item in both cases.
  if (LevelEditor::instance) LevelEditor::instance->CheckInventoryElementAsRequired(element->objName);
}

// The items are searched rather than the slots: they are in the same order, and an item whose
// slot could not be made is still found.
bool InventorySystem::CheckInventoryAction(InventoryAction* action) {
  if (!action) return false;
  // The first match wins. With fish, key, fish carried and "fish" required, index 0 is used and
  // key, fish remain. Any keyboard selection is overwritten by the index found.
  for (std::size_t i = 0; i < inventory.size(); ++i) {
    if (inventory[i].isSet() && inventory[i]->objName == action->requiredName) {
      selectedElement = static_cast<int>(i);
      ElementActionComplete();
      return true;
    }
  }
  return false;
}

// Reads selectedElement as an index into the item list, so it must be set for that list just
// before the call, as CheckInventoryAction does.
void InventorySystem::ElementActionComplete() {
  if (selectedElement >= 0 && selectedElement < static_cast<int>(inventory.size())) {
    // A copy of the reference, not an alias into the vector: the erase below shifts the entries,
    // and the item is still needed for finding its slot.
    Ref<InventoryElement> item = inventory[static_cast<std::size_t>(selectedElement)];
    inventory.erase(std::find(inventory.begin(), inventory.end(), item));  // its first occurrence
    // The picked-up item is gone for good; its data stays readable for its other slots.
    if (item) world()->destroy(item->object());
    // An item whose slot could not be made has none to remove. For an item carried three times,
    // one entry and its first slot go and two of each stay.
    if (auto slot = slotOf(item.get()); slot != inventory_ui.end()) {
      if (*slot) world()->destroy((*slot)->object());
      inventory_ui.erase(slot);
    }
    layOutSlots();
  }
  // Runs even when the index was out of range. Using an item therefore ends the selection mode and
  // sets the cat moving.
  CloseInventory();
}

// Judges by the slots, not the items, and never hides the placeholder; adding an item does that.
// Removing the last item does not show it either: the spot calls this when it completes, after its
// delay.
void InventorySystem::InventoryEmptyness() {
  if (inventory_ui.empty()) showPlaceholder(true);
}

// Also ends the selection mode: the next level starts with the bar closed.
void InventorySystem::ClearInventory() {
  // The slots are destroyed here, but the items are just dropped from the list, without destroying
  // their objects. The cat's movement is left as it is, unlike in CloseInventory.
  for (auto& slot : inventory_ui)
    if (slot && slot->object()) world()->destroy(slot->object());
  inventory_ui.clear();
  inventory.clear();
  showPlaceholder(true);
  openened = false;
  selectedElement = 0;
}

// ---------------------------------------------------------------- keyboard selection

void InventorySystem::onFrame() {
  const Input& in = world()->input();
  if (in.getButtonDown("Inventory")) {
    if (openened)
      CloseInventory();
    else
      OpenInventory();
  }
  // An empty bar has no slot to select; going on would make the last index -1.
  if (!openened || inventory_ui.empty()) return;
  // Moves one slot per press, however long the button is held, and stops at the ends. With three
  // slots last is 2, so a press to the right at index 2 changes nothing.
  if (in.getButtonDown("Horizontal")) {
    const float axis = in.getAxisRaw("Horizontal");
    const int last = static_cast<int>(inventory_ui.size()) - 1;
    if (axis > 0 && selectedElement < last) ++selectedElement;
    if (axis < 0 && selectedElement > 0) --selectedElement;
  }
  // Repeated in each frame of the open mode, so the enlargement follows the selection and also
  // settles on slots added or removed meanwhile.
  MakeSelectedBigger();
}

void InventorySystem::OpenInventory() {
  // Refused before the cat is stopped, so an empty bar cannot hold the cat.
  if (inventory_ui.empty()) return;
  setCatMoving(false);
  selectedElement = 0;
  openened = true;
}

// Frees the cat whether or not the mode was on. Code that wants to hold the cat around an item's
// use must do so after this call.
void InventorySystem::CloseInventory() {
  setCatMoving(true);
  MakeSelectedNormal();
  openened = false;
}

void InventorySystem::MakeSelectedBigger() {
  for (std::size_t i = 0; i < inventory_ui.size(); ++i)
    scaleImage(inventory_ui[i].live(), static_cast<int>(i) == selectedElement ? 1.5f : 1.0f);
}

void InventorySystem::MakeSelectedNormal() {
  for (auto& slot : inventory_ui) scaleImage(slot.live(), 1);
}

// ---------------------------------------------------------------- the bar

std::vector<Ref<UI_InventoryElement>>::iterator InventorySystem::slotOf(const InventoryElement* element) {
  // Items are compared by identity, not by name, so two separate items with the same objName keep
  // their own slots. The result is end() when no slot matches, and callers must test for that
  // before using it.
  return std::find_if(inventory_ui.begin(), inventory_ui.end(),
                      [&](const Ref<UI_InventoryElement>& s) { return s.isSet() && s->MyElement().get() == element; });
}

void InventorySystem::layOutSlots() {
  // Positions are rebuilt from zero, which closes the gap after a removal: with a step of 140,
  // three slots stand at 0, 140 and 280. An empty reference takes no room, but a slot without a
  // RectTransform still uses up a step.
  float x = 0;
  for (auto& slot : inventory_ui) {
    if (!slot) continue;
    if (auto* rect = slot->getComponent<RectTransform>()) rect->anchoredPosition.x = x;
    x += slotStep;
  }
}

void registerInventorySystem(Registry& registry) {
  registry.component<InventorySystem>("InventorySystem")
      .field("inventory", &InventorySystem::inventory)
      .field("inventory_ui", &InventorySystem::inventory_ui)
      .field("selectedElement", &InventorySystem::selectedElement)
      .field("ui_inventory_Prefab", &InventorySystem::ui_inventory_Prefab)
      .field("openened", &InventorySystem::openened)
      .field("slotStep", &InventorySystem::slotStep)
      .method("InventoryEmptyness", &InventorySystem::InventoryEmptyness)
      .method("ClearInventory", &InventorySystem::ClearInventory)
      .method("OpenInventory", &InventorySystem::OpenInventory)
      .method("CloseInventory", &InventorySystem::CloseInventory);
}

}  // namespace qp::game
