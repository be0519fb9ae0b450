// The goals checklist: the rows a level start shows, with their texts, and that it stays idle
// while no level script exists.
#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"
#include "game/core/Goals.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

// Builds a checklist of five rows by hand, each a Toggle with a Text child, and checks what
// starting a level does to them. A test fills the level list, calls StartLevel with a number
// counted from one, then reads back which rows are shown, switched on and labelled. The rows are
// reused from level to level, so several tests start two levels in a row to see that nothing of
// the first remains.
class GoalsTest : public GameTest {
 protected:
  void SetUp() override {
    SceneObject* list = world->createObject("Goals");
    checklist = list->addComponent<Goals>();
    for (int i = 0; i < 5; ++i) {
      SceneObject* row = world->createObject("Goal" + std::to_string(i), list);
      // The order of adding is the row index that the helpers below use.
      checklist->toggles.push_back(Ref<Toggle>(row->addComponent<Toggle>()));
      world->createObject("Label", row)->addComponent<Text>();
    }
  }
  Goals::Level level(int number, std::vector<std::string> texts) {
    Goals::Level l;
    l.levelNumber = number;
    // Gives the goals the action numbers 0, 1, 2 and so on, one per text; this must come before
    // the texts are moved away.
    for (std::size_t i = 0; i < texts.size(); ++i) l.actionID.push_back(static_cast<int>(i));
    l.text = std::move(texts);
    return l;
  }
  bool rowShown(int i) { return checklist->toggles[i]->object()->activeSelf(); }
  bool rowOn(int i) { return checklist->toggles[i]->isOn; }
  std::string rowText(int i) { return checklist->toggles[i]->object()->findChild("Label")->getComponent<Text>()->text; }
  Goals* checklist = nullptr;
};

TEST_F(GoalsTest, ALevelWithFewerGoalsThanRowsShowsOnlyItsGoalsAllOn) {
  checklist->levels = {level(1, {"Break the vase", "Find the key", "Hide"})};
  checklist->StartLevel(1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(rowShown(i)) << i;
    EXPECT_TRUE(rowOn(i)) << i;
  }
  EXPECT_EQ(rowText(0), "Break the vase");
  EXPECT_EQ(rowText(2), "Hide");
  EXPECT_FALSE(rowShown(3));
  EXPECT_FALSE(rowShown(4));
}

TEST_F(GoalsTest, MoreGoalsThanRowsShowAsManyAsThereAreRows) {
  checklist->levels = {level(1, {"a", "b", "c", "d", "e", "f", "g"})};
  checklist->StartLevel(1);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(rowShown(i)) << i;
  // Seven goals meet five rows: the fifth text lands in the last row, and "f" and "g" are dropped.
  EXPECT_EQ(rowText(4), "e");
}

TEST_F(GoalsTest, LevelsAreFoundByPositionNotByTheirNumberField) {
  // The number fields disagree with the positions on purpose: StartLevel(1) must take the first
  // entry although it carries 9, and not the second, which carries 1.
  checklist->levels = {level(9, {"first list"}), level(1, {"second list"})};
  checklist->StartLevel(1);
  EXPECT_EQ(rowText(0), "first list");
  EXPECT_EQ(checklist->currentLevel()->levelNumber, 9);
  checklist->StartLevel(2);
  EXPECT_EQ(rowText(0), "second list");
}

TEST_F(GoalsTest, AStartHidesTheRowsOfTheLevelBeforeAndSwitchesItsOwnOnAgain) {
  checklist->levels = {level(1, {"a", "b", "c", "d"}), level(2, {"x", "y"})};
  checklist->StartLevel(1);
  // Row 0 is used by both levels, so its off state would carry over if a start did not switch it
  // on again.
  checklist->toggles[0]->setIsOn(false);  // reached
  checklist->StartLevel(2);
  EXPECT_TRUE(rowShown(1));
  EXPECT_FALSE(rowShown(2));
  EXPECT_FALSE(rowShown(3));
  checklist->StartLevel(2);  // a restart
  EXPECT_TRUE(rowOn(0));
  EXPECT_TRUE(rowOn(1));
}

TEST_F(GoalsTest, StayIdleWithoutALevelScript) {
  checklist->levels = {level(1, {"a", "b"})};
  checklist->StartLevel(1);
  frames(10);
  // Called directly as well as through the frames, so the check does not depend on when the
  // component calls it.
  checklist->oneByone();
  EXPECT_TRUE(rowOn(0));
  EXPECT_TRUE(rowOn(1));
  EXPECT_EQ(checklist->curActionID, 0);
}

TEST_F(GoalsTest, ALevelNumberBeyondTheListShowsNoGoalsAndSaysSo) {
  checklist->levels = {level(1, {"a"})};
  // Shows row 0 first, so that finding it hidden later is the work of the failed start.
  checklist->StartLevel(1);
  checklist->StartLevel(16);
  EXPECT_FALSE(rowShown(0));
  EXPECT_EQ(checklist->currentLevel(), nullptr);
  // Guards the next line, as back() on an empty list is undefined.
  ASSERT_FALSE(errorLines.empty());
  EXPECT_NE(errorLines.back().find("16"), std::string::npos);
}

}  // namespace
}  // namespace qp::game::test
