// Items and the spots that use them: the pick-up of an item of count 2, the timed use at a spot
// (delay 0, a freezing animation, the cat turned), the first matching slot, a spot in use that
// takes no second item, the bar's selection mode, the item a spot hands out, and the spot that
// rewires a resident's branch.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/RectTransform.h"
#include "game/ai/IfElse_AI_Interaction.h"
#include "game/world/IfElse_InteractionChanger.h"
#include "game/world/InventoryAction.h"
#include "game/world/InventoryElement.h"
#include "house_world.h"

namespace qp::game::test {
namespace {

class ItemSpots : public HouseTest {
 protected:
  // A trigger of 0.6 x 2 in room A at x, with an audio source, so that it goes with the house.
  SceneObject* element(const std::string& name, float x) {
    SceneObject* o = world->createObject(name, at("RoomA"));
    o->setPosition({x, -1.5f, 0});
    o->addComponent<AudioSource>();
    auto* box = o->addComponent<BoxCollider>();
    box->setTrigger(true);
    box->setSize({0.6f, 2, 1});
    return o;
  }
  InventoryElement* item(const std::string& name, float x, int count = 1, const std::string& objName = "") {
    SceneObject* o = element(name, x);
    world->createObject("Look", o);
    auto* e = o->addComponent<InventoryElement>();
    e->objName = objName.empty() ? name : objName;
    e->count = count;
    e->ui_Sprite = "ui/" + e->objName + ".svg";
    return e;
  }
  InventoryAction* spot(const std::string& name, float x, const std::string& required, float delay,
                        const std::string& animation = "") {
    return makeSpot<InventoryAction>(name, x, required, delay, animation);
  }
  template <class T>
  T* makeSpot(const std::string& name, float x, const std::string& required, float delay,
              const std::string& animation) {
    SceneObject* o = element(name, x);
    SceneObject* before = world->createObject("Default", o);
    SceneObject* after = world->createObject("Completed", o);
    after->setPosition({x, -1.5f, 0});
    after->setActive(false);
    auto* s = o->addComponent<T>();
    s->requiredName = required;
    s->delay = delay;
    s->specificAnimationPlay = animation;
    s->defaultObj = Ref<SceneObject>(before);
    s->completedObj = Ref<SceneObject>(after);
    return s;
  }
  // The cat standing at x in A, still, with whatever is there offered to it.
  void standAt(float x) {
    steer(0, 0);
    placeCat({x, -2, 0});
    frames(3);
  }
  // Stands at the spot and presses the paw; runs the frame in which the press is used.
  void useAt(InventoryAction* s) {
    standAt(s->object()->position().x);
    ASSERT_EQ(paw()->lastInteractionElement.get(), s);
    pressPaw();
    frame();
  }
  std::vector<std::string> carried() {
    std::vector<std::string> names;
    for (auto& e : inventory()->inventory) names.push_back(e->objName);
    return names;
  }
  float slotX(std::size_t i) { return inventory()->inventory_ui[i]->getComponent<RectTransform>()->anchoredPosition.x; }
  bool placeholderShown() { return shownSelf("Canvas/Gameplay/InventoryContent/FirstHidden"); }
  void pressButton(const std::string& name, float horizontal = 0) {
    world->input().setAxis("Horizontal", horizontal);
    world->input().setButton(name, true);
    frame();
    world->input().setButton(name, false);
    world->input().setAxis("Horizontal", 0);
    frame();
  }
};

TEST_F(ItemSpots, AnItemOfCountTwoServesTwoSpots) {
  Ref<InventoryElement> fish(item("Fish", -6, 2));
  InventoryAction* first = spot("Bowl", -4.5f, "Fish", 0);
  InventoryAction* second = spot("Plate", -8.2f, "Fish", 0);
  standAt(-6);
  ASSERT_EQ(paw()->lastInteractionElement.get(), fish.get());
  pressPaw();
  frame();
  EXPECT_EQ(carried(), (std::vector<std::string>{"Fish", "Fish"}));
  ASSERT_EQ(inventory()->inventory_ui.size(), 2u);
  EXPECT_FLOAT_EQ(slotX(0), 0);
  EXPECT_FLOAT_EQ(slotX(1), inventory()->slotStep) << "slots side by side";
  EXPECT_FALSE(shownSelf("RoomA/Fish/Look")) << "gone from the room";
  EXPECT_FALSE(fish->getComponent<BoxCollider>()->enabled()) << "not offered again";
  EXPECT_FALSE(placeholderShown());

  useAt(first);
  EXPECT_EQ(carried(), (std::vector<std::string>{"Fish"}));
  ASSERT_EQ(inventory()->inventory_ui.size(), 1u);
  EXPECT_FLOAT_EQ(slotX(0), 0) << "the bar closes up";
  frame();
  EXPECT_TRUE(first->IsComplete());
  EXPECT_FALSE(fish) << "the item's object is destroyed at its first use";

  // The second slot still matches by name, its item's object gone.
  useAt(second);
  frame();
  EXPECT_TRUE(second->IsComplete());
  EXPECT_TRUE(carried().empty());
  EXPECT_TRUE(inventory()->inventory_ui.empty());
  EXPECT_TRUE(placeholderShown()) << "the placeholder is back with the last slot used";
}

TEST_F(ItemSpots, TheUseWaitsTheSpotsDelayAndAnAnimationHoldsTheCatMeanwhile) {
  const struct Case {
    float delay;
    const char* animation;
    int framesToComplete;  // frames after the one in which the press is used
    bool catHeld;
  } cases[] = {
      {0, "", 1, false},      // the next frame
      {0, "Shit", 1, true},
      {0.5f, "", 25, false},
      {0.5f, "Shit", 25, true},
  };
  for (const Case& c : cases) {
    reloadHouse();
    InventoryAction* s = spot("Litter", -5, "Key", c.delay, c.animation);
    inventory()->ClearInventory();
    inventory()->AddElementToInventory(item("Key", -8.5f));
    useAt(s);
    int n = 0;
    while (!s->IsComplete() && n < 100) {
      EXPECT_EQ(!cat()->active, c.catHeld) << "delay " << c.delay << " " << c.animation;
      EXPECT_TRUE(s->IsInUse());
      frame();
      ++n;
    }
    EXPECT_EQ(n, c.framesToComplete) << "delay " << c.delay << " " << c.animation;
    if (c.catHeld) {
      EXPECT_EQ(at("Player/Body")->getComponent<Animator>()->currentStateName(), "Shit");
    }
    EXPECT_TRUE(cat()->active) << "released on completion";
    EXPECT_TRUE(cat()->rotate);
    EXPECT_FALSE(shownSelf("RoomA/Litter/Default"));
    EXPECT_TRUE(shownSelf("RoomA/Litter/Completed"));
    EXPECT_FALSE(s->IsInUse());
  }
}

TEST_F(ItemSpots, WithoutTheItemThePressIsUsedUpAndTheSpotStaysOpen) {
  InventoryAction* s = spot("Bowl", -5, "Fish", 0);
  inventory()->AddElementToInventory(item("Key", -8.5f));
  useAt(s);
  frames(3);
  EXPECT_FALSE(s->IsComplete());
  EXPECT_FALSE(paw()->actionRequired);
  EXPECT_FALSE(paw()->isInAction());
  EXPECT_EQ(carried(), (std::vector<std::string>{"Key"}));
  EXPECT_EQ(paw()->lastInteractionElement.get(), s);
  EXPECT_TRUE(shown("Canvas/RequiredWindow"));
}

TEST_F(ItemSpots, StandingAtASpotShowsTheNeededItemsPictureNotThePressWindow) {
  InventoryAction* s = spot("Door", -5, "Fish", 0);
  standAt(-5);
  EXPECT_TRUE(shown("Canvas/RequiredWindow"));
  EXPECT_FALSE(shown("Canvas/PressWindow"));
  EXPECT_EQ(ui()->componentRequired->targetPos, (s->object()->position() + Vec3{0, 2, 0}));
  EXPECT_EQ(ui()->componentRequired->avatar->sprite, "ui/fish.svg");
  // An item without a registered picture leaves the last one shown.
  s->requiredName = "Sock";
  frames(2);
  EXPECT_EQ(ui()->componentRequired->avatar->sprite, "ui/fish.svg");
}

// While its use runs, a spot is not offered again, so a second press cannot use up a second
// item of the same name for nothing.
TEST_F(ItemSpots, ASpotInUseTakesNoSecondItem) {
  InventoryAction* s = spot("Bowl", -5, "Fish", 1);
  item("Fish", -8.5f, 2)->ActivateElement();  // picked up: two slots
  useAt(s);
  frames(5);
  EXPECT_EQ(paw()->lastInteractionElement.get(), nullptr);
  pressPaw();
  frames(5);
  s->ActivateElement();  // even called directly
  frames(60);
  EXPECT_TRUE(s->IsComplete());
  EXPECT_EQ(carried(), (std::vector<std::string>{"Fish"}));
}

TEST_F(ItemSpots, OfTwoItemsWithTheSameNameTheFirstInTheBarIsUsed) {
  Ref<InventoryElement> a(item("KeyA", -8.5f, 1, "Key"));  // kept, to look at after it is gone
  Ref<InventoryElement> b(item("KeyB", -8.0f, 1, "Key"));
  inventory()->AddElementToInventory(a.get());
  inventory()->AddElementToInventory(b.get());
  useAt(spot("Lock", -5, "Key", 0));
  frame();
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  ASSERT_EQ(inventory()->inventory.size(), 1u);
  EXPECT_EQ(inventory()->inventory[0], b);
  EXPECT_EQ(inventory()->inventory_ui[0]->MyElement(), b);
}

TEST_F(ItemSpots, SelectionModeStopsTheCatAndMovesTheEnlargedSlot) {
  pressButton("Inventory");
  EXPECT_FALSE(inventory()->openened) << "nothing to select in an empty bar";
  EXPECT_TRUE(cat()->active);

  for (const char* name : {"Key", "Fish", "Sock"}) inventory()->AddElementToInventory(item(name, -8.5f));
  auto scale = [&](std::size_t i) { return inventory()->inventory_ui[i]->MySprite()->object()->localScale().x; };
  pressButton("Inventory");
  ASSERT_TRUE(inventory()->openened);
  EXPECT_FALSE(cat()->active);
  EXPECT_EQ(inventory()->selectedElement, 0);
  EXPECT_FLOAT_EQ(scale(0), 1.5f);
  EXPECT_FLOAT_EQ(scale(1), 1);

  const struct Step {
    float axis;
    int selected;
  } steps[] = {{1, 1}, {1, 2}, {1, 2}, {-1, 1}, {-1, 0}, {-1, 0}};
  for (const Step& s : steps) {
    pressButton("Horizontal", s.axis);
    EXPECT_EQ(inventory()->selectedElement, s.selected);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(scale(i), static_cast<int>(i) == s.selected ? 1.5f : 1.0f);
  }
  pressButton("Inventory");
  EXPECT_FALSE(inventory()->openened);
  EXPECT_TRUE(cat()->active);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(scale(i), 1);
}

// Using an item ends the selection mode and sets the cat going, open or not.
TEST_F(ItemSpots, UsingAnItemAlwaysEndsSelectionAndFreesTheCat) {
  InventoryAction* s = spot("Bowl", -5, "Fish", 0);
  for (bool open : {true, false}) {
    inventory()->AddElementToInventory(item(open ? "Fish1" : "Fish2", -8.5f, 1, "Fish"));
    if (open) inventory()->OpenInventory();
    else cat()->active = false;
    EXPECT_TRUE(inventory()->CheckInventoryAction(s));
    EXPECT_FALSE(inventory()->openened);
    EXPECT_TRUE(cat()->active);
  }
}

// Whatever the handed-out item's count, the spot hands over one slot of it, without the pick-up.
TEST_F(ItemSpots, ACompletedSpotHandsOverItsItemOnce) {
  InventoryAction* s = spot("Tap", -5, "Key", 0);
  InventoryElement* cup = item("Cup", -8.5f, 3);
  s->addToInventory = Ref<InventoryElement>(cup);
  inventory()->AddElementToInventory(item("Key", -8.0f));
  useAt(s);
  frame();
  ASSERT_TRUE(s->IsComplete());
  EXPECT_EQ(carried(), (std::vector<std::string>{"Cup"}));
  EXPECT_TRUE(shownSelf("RoomA/Cup/Look")) << "not picked up: the item stays where it is";
}

TEST_F(ItemSpots, TheCatTurnsTowardTheSpotsCompletedLook) {
  const struct Case {
    float catX;
    float yAngle;
    float heading;
  } cases[] = {{-4.7f, 0, 90}, {-4.7f, 15, 105}, {-5.3f, 0, 270}, {-5.3f, -30, 240}};
  for (const Case& c : cases) {
    reloadHouse();
    InventoryAction* s = spot("Bowl", -5, "Fish", 0.2f);
    s->lookRotationRequired = true;
    s->y_angle = c.yAngle;
    inventory()->ClearInventory();
    inventory()->AddElementToInventory(item("Fish", -8.5f));
    standAt(c.catX);
    pressPaw();
    frame();
    ASSERT_TRUE(s->IsInUse());
    EXPECT_FALSE(cat()->rotate);
    EXPECT_NEAR(at("Player/Body")->localEulerAngles().y, c.heading, 0.01f)
        << "cat at " << c.catX << ", y_angle " << c.yAngle;
    frames(12);
    EXPECT_TRUE(s->IsComplete());
    EXPECT_TRUE(cat()->rotate);
  }
}

// A spot switched off while it holds the cat lets the cat go.
TEST_F(ItemSpots, ASpotSwitchedOffDuringItsUseReleasesTheCat) {
  InventoryAction* s = spot("Bowl", -5, "Fish", 2, "Shit");
  s->lookRotationRequired = true;
  inventory()->AddElementToInventory(item("Fish", -8.5f));
  useAt(s);
  ASSERT_FALSE(cat()->active);
  s->object()->setActive(false);
  EXPECT_TRUE(cat()->active);
  EXPECT_TRUE(cat()->rotate);
  EXPECT_FALSE(s->IsInUse());
  EXPECT_FALSE(s->IsComplete());
}

// The pick-up uses its press up: the spot right where the item lay takes the very next press,
// without the cat having to steer in between.
TEST_F(ItemSpots, AfterAPickUpTheNextElementTakesTheNextPress) {
  Ref<InventoryElement> fish(item("Fish", -5));
  InventoryAction* bowl = spot("Bowl", -5, "Fish", 0);
  standAt(-5);
  ASSERT_EQ(paw()->lastInteractionElement.get(), fish.get());
  pressPaw();
  frames(3);
  ASSERT_EQ(carried(), (std::vector<std::string>{"Fish"}));
  ASSERT_EQ(paw()->lastInteractionElement.get(), bowl);
  pressPaw();
  frames(2);
  EXPECT_TRUE(bowl->IsComplete());
  EXPECT_TRUE(carried().empty());
}

TEST_F(ItemSpots, LeavingTheLevelClosesTheSelectionMode) {
  inventory()->AddElementToInventory(item("Fish", -8.5f));
  pressButton("Inventory");
  ASSERT_TRUE(inventory()->openened);
  inventory()->ClearInventory();
  EXPECT_FALSE(inventory()->openened);
  inventory()->AddElementToInventory(item("Key", -8.5f));
  pressButton("Inventory");
  EXPECT_TRUE(inventory()->openened) << "the next level's first press opens the bar";
}

class BranchChanger : public ItemSpots {
 protected:
  void SetUp() override {
    ItemSpots::SetUp();
    auto point = [&](const char* name) {
      return world->createObject(name, at("RoomC"))->addComponent<AI_InteractionElement>();
    };
    branch = world->createObject("Branch", at("RoomC"))->addComponent<IfElse_AI_Interaction>();
    watch = point("Watch");
    nap = point("Nap");
    bath = point("Bath");
    branch->do_True = Ref<AI_InteractionElement>(watch);
    branch->do_False = Ref<AI_InteractionElement>(nap);
    man = enemyIn("RoomC");
    changer = makeSpot<IfElse_InteractionChanger>("Banana", -5, "Banana", 0, "");
    changer->changeIfElse = Ref<IfElse_AI_Interaction>(branch);
  }
  void change(EnemyNPC_AI* ai, AI_InteractionElement* from, AI_InteractionElement* to) {
    changer->aiLogic.push_back({Ref<EnemyNPC_AI>(ai), Ref<AI_InteractionElement>(from), Ref<AI_InteractionElement>(to)});
  }
  IfElse_AI_Interaction* branch = nullptr;
  AI_InteractionElement *watch = nullptr, *nap = nullptr, *bath = nullptr;
  EnemyNPC_AI* man = nullptr;
  IfElse_InteractionChanger* changer = nullptr;
};

TEST_F(BranchChanger, RewiresTheBranchThatHoldsTheOldPoint) {
  const struct Case {
    const char* what;
    bool fromTrue;   // the change replaces the true branch's point (else the false one's)
    int performing;  // 0: nothing, 1: the true branch, 2: the false branch, 3: another point
    bool changed;
  } cases[] = {
      {"true branch, resident elsewhere", true, 0, true},
      {"false branch, resident elsewhere", false, 0, true},
      {"true branch while it is performed", true, 1, false},
      {"true branch while the false one is performed", true, 2, false},
      {"resident performing another point", true, 3, true},
  };
  for (const Case& c : cases) {
    branch->do_True = Ref<AI_InteractionElement>(watch);
    branch->do_False = Ref<AI_InteractionElement>(nap);
    changer->aiLogic.clear();
    change(man, c.fromTrue ? watch : nap, bath);
    AI_InteractionElement* performed[] = {nullptr, watch, nap, bath};
    for (auto* p : {watch, nap, bath}) p->actionInProgress = false;
    man->currentElement = Ref<AI_InteractionElement>(performed[c.performing]);
    if (performed[c.performing]) performed[c.performing]->actionInProgress = true;

    changer->Complete();
    AI_InteractionElement* expectTrue = c.changed && c.fromTrue ? bath : watch;
    AI_InteractionElement* expectFalse = c.changed && !c.fromTrue ? bath : nap;
    EXPECT_EQ(branch->do_True.get(), expectTrue) << c.what;
    EXPECT_EQ(branch->do_False.get(), expectFalse) << c.what;
  }
}

TEST_F(BranchChanger, AnEntryWithoutItsResidentIsNamedAndStillApplied) {
  change(nullptr, watch, bath);
  changer->Complete();
  EXPECT_EQ(branch->do_True.get(), bath);
  ASSERT_FALSE(errorLines.empty());
  EXPECT_NE(errorLines.back().find("\"Banana\": aiLogic[0] names no resident"), std::string::npos) << errorLines.back();
}

TEST_F(BranchChanger, ABranchInUseStopsTheWholeList) {
  change(man, nap, bath);    // would rewire the false branch
  change(man, watch, bath);  // ... and the true one
  man->currentElement = Ref<AI_InteractionElement>(watch);
  watch->actionInProgress = true;
  changer->Complete();
  EXPECT_EQ(branch->do_True.get(), watch);
  EXPECT_EQ(branch->do_False.get(), nap);
}

}  // namespace
}  // namespace qp::game::test
