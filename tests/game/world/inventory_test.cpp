// The inventory bar: a slot per carried item under the interface's container, the placeholder,
// and emptying it all when a level is left.
#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"
#include "game/world/InventoryElement.h"
#include "game/world/InventorySystem.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

// Checks the inventory bar through two lists that the inventory keeps: the carried items and the
// interface slots made for them. The fixture loads the menu and switches on its gameplay part,
// then each test adds hand-made items and compares both lists with the children of the slot
// container. Destroying an object is followed by a frame before its effect is checked, so keep
// that order when adding tests.
class Inventory : public GameTest {
 protected:
  void SetUp() override {
    loadMenu();
    ui()->ActivateGameplayMenu();
  }
  InventoryElement* item(const std::string& name, const std::string& sprite) {
    auto* e = world->createObject(name)->addComponent<InventoryElement>();
    e->objName = name;
    e->ui_Sprite = sprite;
    return e;
  }
  SceneObject* content() { return at("Canvas/Gameplay/InventoryContent"); }
  bool placeholderShown() { return shownSelf("Canvas/Gameplay/InventoryContent/FirstHidden"); }
};

TEST_F(Inventory, AddingAnItemMakesASlotShowingItsPicture) {
  InventoryElement* fish = item("Fish", "ui/fish.svg");
  InventoryElement* key = item("Key", "ui/key.svg");
  inventory()->AddElementToInventory(fish);
  EXPECT_FALSE(placeholderShown());
  inventory()->AddElementToInventory(key);

  // These asserts stop the test before the loop below would index past the end of either list.
  ASSERT_EQ(inventory()->inventory.size(), 2u);
  ASSERT_EQ(inventory()->inventory_ui.size(), 2u);
  EXPECT_EQ(inventory()->inventory[0].get(), fish);
  EXPECT_EQ(inventory()->inventory[1].get(), key);
  for (std::size_t i = 0; i < 2; ++i) {
    UI_InventoryElement* slot = inventory()->inventory_ui[i].get();
    EXPECT_EQ(slot->object()->parent(), content());
    // Slot i belongs to item i: both lists grow in the order of the adds, so Fish is at 0 and Key
    // at 1.
    EXPECT_EQ(slot->MyElement().get(), inventory()->inventory[i].get());
    EXPECT_EQ(slot->MySprite()->sprite, inventory()->inventory[i]->ui_Sprite);
    EXPECT_EQ(slot->MySprite()->object(), slot->object()) << "the template's image is the slot's own";
  }
}

TEST_F(Inventory, AnItemAddedTwiceHasTwoSlots) {
  InventoryElement* fish = item("Fish", "ui/fish.svg");
  inventory()->AddElementToInventory(fish);
  inventory()->AddElementToInventory(fish);
  EXPECT_EQ(inventory()->inventory_ui.size(), 2u);
  // The hidden placeholder is still a child of the container, hence 2 + 1 = 3.
  EXPECT_EQ(content()->childCount(), 3u) << "two slots beside the placeholder";
}

TEST_F(Inventory, ClearingDestroysEverySlotAndShowsThePlaceholder) {
  inventory()->AddElementToInventory(item("Fish", "ui/fish.svg"));
  inventory()->AddElementToInventory(item("Key", "ui/key.svg"));
  Ref<UI_InventoryElement> first = inventory()->inventory_ui[0];
  world->destroy(first->object());  // a slot already gone is skipped
  frame();

  // At this point entry 0 refers to a destroyed slot and entry 1 to a live one, so clearing has to
  // get past the first to reach the second.
  inventory()->ClearInventory();
  EXPECT_TRUE(inventory()->inventory.empty());
  EXPECT_TRUE(inventory()->inventory_ui.empty());
  EXPECT_TRUE(placeholderShown());
  frame();
  EXPECT_EQ(content()->childCount(), 1u);
}

TEST_F(Inventory, AnItemWhoseObjectIsGoneIsStillReadableThroughItsSlot) {
  InventoryElement* fish = item("Fish", "ui/fish.svg");
  inventory()->AddElementToInventory(fish);
  world->destroy(fish->object());
  frame();
  // A reference to a destroyed component tests false, yet its fields can still be read through it.
  // A false reference therefore doesn't mean that the item's name is lost.
  const Ref<InventoryElement>& kept = inventory()->inventory_ui[0]->MyElement();
  EXPECT_FALSE(kept);
  EXPECT_EQ(kept->objName, "Fish");
}

TEST_F(Inventory, ThePlaceholderComesBackOnlyWhenTheBarIsEmpty) {
  inventory()->AddElementToInventory(item("Fish", "ui/fish.svg"));
  inventory()->InventoryEmptyness();
  EXPECT_FALSE(placeholderShown());
  inventory()->ClearInventory();
  // Clearing has already shown the placeholder, so it is hidden by hand to prove that the next
  // call brings it back by itself.
  at("Canvas/Gameplay/InventoryContent/FirstHidden")->setActive(false);
  inventory()->InventoryEmptyness();
  EXPECT_TRUE(placeholderShown());
}

TEST_F(Inventory, WithoutAnInterfaceControllerSlotsAreMadeAtTheTopLevel) {
  world->destroy(at("Canvas"));
  frame();
  ASSERT_FALSE(UIController::instance);
  inventory()->AddElementToInventory(item("Fish", "ui/fish.svg"));
  ASSERT_EQ(inventory()->inventory_ui.size(), 1u);
  EXPECT_EQ(inventory()->inventory_ui[0]->object()->parent(), nullptr);
  inventory()->ClearInventory();
  EXPECT_TRUE(inventory()->inventory.empty());
}

TEST_F(Inventory, WithoutASlotTemplateTheItemIsCarriedAndTheGapReported) {
  // With no template the lists differ in length, one item against no slots, so an item's index is
  // not always a valid slot index.
  inventory()->ui_inventory_Prefab = {};
  inventory()->AddElementToInventory(item("Fish", "ui/fish.svg"));
  EXPECT_EQ(inventory()->inventory.size(), 1u);
  EXPECT_TRUE(inventory()->inventory_ui.empty());
  ASSERT_FALSE(errorLines.empty());
  EXPECT_NE(errorLines.back().find("Fish"), std::string::npos);
}

}  // namespace
}  // namespace qp::game::test
