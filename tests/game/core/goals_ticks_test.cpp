// The goals checklist against a real level script: goals ticked as their steps' conditions
// hold, whether or not the script is there yet, and the texts in the language in use.
#include <gtest/gtest.h>

#include "script_world.h"
#include "engine/ui/Graphic.h"

namespace qp::game::test {
namespace {

class GoalTicksTest : public ScriptTest {
 protected:
  // Level 1's goals: `texts` tied to `steps` of the script.
  void goalsOfLevel1(std::vector<std::string> texts, std::vector<int> stepsOfGoals) {
    Goals::Level l;
    l.text = std::move(texts);
    l.actionID = std::move(stepsOfGoals);
    goals()->levels = {l};
  }
  bool rowOn(int i) { return goals()->toggles[i]->isOn; }
  bool rowShown(int i) { return goals()->toggles[i]->object()->activeSelf(); }
  std::string rowText(int i) {
    return goals()->toggles[i]->object()->findChild("Label")->getComponent<Text>()->text;
  }
};

TEST_F(GoalTicksTest, AGoalOfALaterStepMetAtTheStartIsTickedInTheFirstFrame) {
  // Step 0 waits for room B; step 1's condition (the cat in room A) holds from the start.
  loadOk(steps({R"({"playerEnterSpecificRoom": {"requiredRoom": "Level/RoomB"}})",
                R"({"playerEnterSpecificRoom": {"requiredRoom": "Level/RoomA"}})"}));
  goalsOfLevel1({"Go to the hall", "Stay in the kitchen"}, {0, 1});
  goals()->StartLevel(1);
  frame();
  EXPECT_EQ(script()->actionID, 0);
  EXPECT_TRUE(rowOn(0));
  EXPECT_FALSE(rowOn(1));
}

TEST_F(GoalTicksTest, ThreeGoalsOnFiveRowsTwoOnOneStepTickTogetherAndNeverComeBack) {
  loadOk(steps({R"({"breakObjectsAwait": {"breakRequired": ["Level/RoomA/Vase"]}})",
                R"({"playerEnterSpecificRoom": {"requiredRoom": "Level/RoomB"}})"}));
  goalsOfLevel1({"Break the vase", "Make a noise", "Go to the hall"}, {0, 0, 1});
  goals()->StartLevel(1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rowShown(i), i < 3) << i;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(rowOn(i)) << i;
  frame();
  EXPECT_TRUE(rowOn(0));

  setField(vase(), "wasBrokenOnce", true);
  frame();
  EXPECT_FALSE(rowOn(0));
  EXPECT_FALSE(rowOn(1));
  EXPECT_TRUE(rowOn(2));

  cat()->currentRoom = Ref<Room>(room("Level/RoomB"));
  frame();
  EXPECT_FALSE(rowOn(2));
  cat()->currentRoom = Ref<Room>(room("Level/RoomA"));  // the cat leaves: the goal stays reached
  frame();
  EXPECT_FALSE(rowOn(2));
}

TEST_F(GoalTicksTest, AGoalOfAStepBeyondTheScriptIsNeverTicked) {
  loadOk(steps({"{}"}));
  goalsOfLevel1({"Nothing to do"}, {4});
  goals()->StartLevel(1);
  frames(5);
  EXPECT_TRUE(rowOn(0));
}

TEST_F(GoalTicksTest, TheRowsAreWrittenInTheLanguageInUse) {
  Goals::Level l;
  l.text = {"Break the vase", "Hide"};
  l.ru = {"Разбей вазу", "Спрячься"};
  l.actionID = {0, 1};
  struct Case {
    const char* device;
    const char* chosen;
    const char* first;
  } cases[] = {
      {"ru", "", "Разбей вазу"}, {"en", "", "Break the vase"}, {"uk", "", "Break the vase"},
      {"en", "ru", "Разбей вазу"}, {"ru", "en", "Break the vase"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + "/" + c.chosen);
    Application::global().setDeviceLanguage(c.device);
    goals()->levels = {l};
    goals()->language = c.chosen;
    goals()->StartLevel(1);
    EXPECT_EQ(rowText(0), c.first);
  }
  // Switching the language rewrites the rows of the level in play.
  goals()->SetLanguage("ru");
  EXPECT_EQ(rowText(1), "Спрячься");
  // A level without Russian texts shows the English ones.
  l.ru.clear();
  goals()->levels = {l};
  goals()->StartLevel(1);
  EXPECT_EQ(rowText(1), "Hide");
}

}  // namespace
}  // namespace qp::game::test
