// Breakable objects: holding still for `delay`, interruptions, the frozen cat, handing over an
// item, starting broken, and the repair.
#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"
#include "game/ui/FillUpWindowUI.h"
#include "house_world.h"

namespace qp::game::test {
namespace {

class Breaking : public HouseTest {
 protected:
  // The cat beside the vase in A, the vase offered.
  void standAtVase() {
    placeCat({-7.3f, -2, 0});
    frames(2);
    ASSERT_EQ(paw()->lastInteractionElement.get(), vase());
  }
  bool window(const std::string& name) { return shown("Canvas/" + name); }
  float bar() { return ui()->progressAction->slider->fillAmount; }
};

TEST_F(Breaking, BreaksInTheFirstFrameThatReachesTheDelayAndHandsOverTheKey) {
  standAtVase();
  EXPECT_TRUE(window("PressWindow"));
  pressPaw();
  frame();
  ASSERT_TRUE(vase()->isInAction());
  EXPECT_FALSE(shown("Player/Body")) << "hidden while it works";
  EXPECT_TRUE(window("ProgressWindow"));
  EXPECT_FALSE(window("PressWindow"));

  // The frame that breaks it is the first whose accumulated time, counted as the vase counts
  // it, has reached 2 s.
  float accumulated = 0;
  int framesToBreak = 1;
  while (accumulated < 2) {
    accumulated += static_cast<float>(kDt);
    ++framesToBreak;
  }
  for (int i = 1; i < framesToBreak; ++i) {
    frame();
    ASSERT_FALSE(vase()->broken) << "frame " << i;
    EXPECT_LT(bar(), 1.0f) << "never a full bar";
  }
  frame();
  EXPECT_TRUE(vase()->broken);
  EXPECT_TRUE(vase()->IsBroken());
  EXPECT_FALSE(window("ProgressWindow"));
  EXPECT_EQ(bar(), 0.0f) << "reset to 0 of 100";
  EXPECT_TRUE(shown("Player/Body"));
  EXPECT_FALSE(shown("RoomA/Vase/Clear"));
  EXPECT_TRUE(shown("RoomA/Vase/Broken"));
  EXPECT_EQ(paw()->lastInteractionElement.get(), nullptr);
  ASSERT_EQ(inventory()->inventory.size(), 1u);
  EXPECT_EQ(inventory()->inventory[0]->objName, "Key");
  // Broken for good: never offered again.
  frames(5);
  EXPECT_EQ(paw()->lastInteractionElement.get(), nullptr);
  EXPECT_FALSE(window("PressWindow"));
}

TEST_F(Breaking, SteeringDuringTheBreakAbandonsItAndOffersTheVaseAgain) {
  standAtVase();
  pressPaw();
  frames(76);  // 1.5 s of a 2 s break
  ASSERT_GT(vase()->progress(), 1.4f);
  steer(0.5f);
  frame();
  EXPECT_FALSE(vase()->isInAction());
  EXPECT_EQ(vase()->progress(), 0);
  EXPECT_FALSE(paw()->actionRequired);
  EXPECT_FALSE(window("ProgressWindow"));
  steer(0);
  frames(2);
  EXPECT_TRUE(window("PressWindow")) << "still in the trigger";
  EXPECT_FALSE(vase()->broken);
  frames(200);
  EXPECT_FALSE(vase()->broken) << "it needs a new press";
}

TEST_F(Breaking, FrozenCatNeverBreaksItButAnUnfinishedBreakCompletesWhenReleased) {
  standAtVase();
  pressPaw();
  frames(50);
  fate()->stopAllActions = true;  // a catch begins
  frames(200);
  EXPECT_FALSE(vase()->broken);
  EXPECT_TRUE(vase()->isInAction()) << "forgotten by the cat, not broken off";
  EXPECT_EQ(paw()->lastInteractionElement.get(), nullptr);
  // Led away during the catch, then released: it counts from zero and breaks by itself.
  placeCat({-5, -2, 0});
  frames(3);
  fate()->stopAllActions = false;
  frames(95);
  EXPECT_FALSE(vase()->broken);
  frames(10);
  EXPECT_TRUE(vase()->broken);
  EXPECT_EQ(inventory()->inventory.size(), 1u);
}

TEST_F(Breaking, StartsBrokenShowsItsBrokenLookAndARepairKeepsItCountedAsBroken) {
  Destruction* pot = get<Destruction>("RoomC/Flowerpot");
  EXPECT_TRUE(pot->broken);
  EXPECT_TRUE(pot->IsBroken());
  EXPECT_TRUE(shown("RoomC/Flowerpot/Broken"));
  EXPECT_FALSE(shown("RoomC/Flowerpot/Clear"));
  pot->alreadyDetected = true;
  pot->FixElement();
  EXPECT_FALSE(pot->broken);
  EXPECT_FALSE(pot->alreadyDetected);
  EXPECT_TRUE(pot->IsBroken());
  EXPECT_TRUE(shown("RoomC/Flowerpot/Clear"));
  // The cat gets no press window at a repaired element.
  cat()->SetStartRoom(room("RoomC"));
  placeCat({7, -2, 0});
  frames(3);
  EXPECT_NE(paw()->lastInteractionElement.get(), pot);
  EXPECT_FALSE(window("PressWindow"));
}

TEST_F(Breaking, PawPressedInOpenFloorActivatesTheNextElementWithoutASecondPress) {
  placeCat({-8.6f, -2, 0});
  frame();
  pressPaw();
  frames(3);
  EXPECT_TRUE(paw()->actionRequired) << "pending with no element";
  // Walk in (the stay handler takes the vase), then stand still: the break starts at once.
  placeCat({-7.3f, -2, 0});
  frames(2);
  EXPECT_TRUE(vase()->isInAction());

  // The same, but still steering in the frame after: broken off at once.
  reloadHouse();
  placeCat({-8.6f, -2, 0});
  frame();
  pressPaw();
  frame();
  steer(1);
  placeCat({-7.3f, -2, 0});
  frames(3);
  EXPECT_FALSE(vase()->isInAction());
  EXPECT_FALSE(paw()->actionRequired);
  EXPECT_FALSE(paw()->isInAction());
}

TEST_F(Breaking, WinWhileBreakingAbandonsTheBreakAndShowsTheWinScreenTwoSecondsLater) {
  standAtVase();
  pressPaw();
  frames(20);
  fate()->Win();
  EXPECT_FALSE(vase()->isInAction());
  EXPECT_TRUE(fate()->stopAllActions);
  EXPECT_NEAR(at("Player/Body")->localEulerAngles().y, 90, 0.01f);
  frames(99);
  EXPECT_FALSE(fate()->hasWon());
  frames(2);
  EXPECT_TRUE(fate()->hasWon());
  EXPECT_FALSE(vase()->broken);
}

}  // namespace
}  // namespace qp::game::test
