// The hint ladder: nothing is offered before the second failure on a level, each step comes
// only when asked for, the counts are kept per level across runs of the game, and the steps
// say what the next goal means, where to go, and draw the resident's way.
#include <gtest/gtest.h>

#include "engine/prefs/Preferences.h"
#include "game/core/Goals.h"
#include "game/script/LevelEditor.h"
#include "game/ui/HintLadder.h"
#include "game/world/Destruction.h"
#include "menu_scene.h"
#include "tests/game/ai/ai_world.h"

namespace qp::game::test {
namespace {

// The kitchen (0) and the hall (1); the old man reads in the kitchen, the cat waits in the hall.
// A hint ladder with its button, its text and four route dots; level index 0 is in play, its
// first goal tied to a script step that asks for a vase in the hall to be broken.
class Hints : public AIWorld {
 protected:
  void SetUp() override {
    AIWorld::SetUp();
    house();
  }
  void house() {
    kitchen = room("Kitchen", 0);
    hall = room("Hall", 1);
    doorsBetween(kitchen, hall);
    read = point(kitchen, "Read", 10, 1000);
    chair = point(hall, "Chair", 34, 1000);
    man = resident("Man", kitchen, 10, {read});
    man->catAttackTimer = 0.2f;
    cat(hall, 30);
    vase = brokenThing(hall, "Vase", 36, 34);
    vase->initializeAsBroken = false;
    SceneObject* level = node("Level", nullptr);
    auto* script = level->addComponent<LevelEditor>();
    script->gameplay.miniActions.resize(2);
    script->gameplay.miniActions[0].breakObjectsAwait.breakRequired = {Ref<Destruction>(vase)};
    SceneObject* o = node("Hints", nullptr);
    ladder = o->addComponent<HintLadder>();
    ladder->hintButton = Ref<SceneObject>(node("HintButton", o));
    ladder->hintText = Ref<Text>(node("HintText", o)->addComponent<Text>());
    for (int i = 0; i < 4; ++i) ladder->routeDots.emplace_back(node("Dot", o)->addComponent<WindowUI>());
    build();
    CoreController::instance->currentLevel = 0;
    Goals::Instance->StartLevel(1);
    UIController::instance->ActivateGameplayMenu();
    frame();
  }
  // A catch in this world, then the next run of the level: a new world on the same store.
  void failOnce() {
    moveCat(kitchen, 4);
    ASSERT_GT(framesUntil([&] { return catFate()->catcher.alive(); }, 40), 0);
    frame();
    restart();
    house();
  }
  bool buttonShown() const { return ladder->hintButton->activeSelf(); }

  Room *kitchen = nullptr, *hall = nullptr;
  AI_InteractionElement *read = nullptr, *chair = nullptr;
  EnemyNPC_AI* man = nullptr;
  Destruction* vase = nullptr;
  HintLadder* ladder = nullptr;
};

TEST_F(Hints, StepsComeOnlyAfterTheSecondFailureAndOnlyWhenAsked) {
  EXPECT_FALSE(buttonShown());
  ladder->AskHint();
  EXPECT_EQ(ladder->StepsTaken(0), 0) << "asking before any failure gives nothing";

  failOnce();
  EXPECT_EQ(ladder->Failures(0), 1);
  EXPECT_FALSE(buttonShown());
  ladder->AskHint();
  EXPECT_EQ(ladder->StepsTaken(0), 0) << "nor after the first";

  failOnce();
  EXPECT_EQ(ladder->Failures(0), 2);
  EXPECT_TRUE(buttonShown()) << "offered after the second failure";
  frames(50);
  EXPECT_EQ(ladder->StepsTaken(0), 0) << "offered, not given";
  EXPECT_EQ(ladder->hintText->text, "");

  for (int step = 1; step <= HintLadder::kSteps; ++step) {
    SCOPED_TRACE(step);
    ladder->AskHint();
    EXPECT_EQ(ladder->StepsTaken(0), step);
    frame();
    EXPECT_EQ(buttonShown(), step < HintLadder::kSteps);
  }
  ladder->AskHint();
  EXPECT_EQ(ladder->StepsTaken(0), HintLadder::kSteps) << "three steps, no more";

  EXPECT_EQ(ladder->Failures(1), 0) << "the counts are the level's own";
  CoreController::instance->currentLevel = 1;
  frame();
  EXPECT_FALSE(buttonShown());
}

TEST_F(Hints, ATimeOverCountsAsAFailure) {
  UIController::instance->LoseMenuTimeIsOver(true);
  frames(3);
  EXPECT_EQ(ladder->Failures(0), 1) << "once per time-over screen";
  UIController::instance->LoseMenuTimeIsOver(false);
  frame();
  UIController::instance->LoseMenuTimeIsOver(true);
  frame();
  EXPECT_EQ(ladder->Failures(0), 2);
}

TEST_F(Hints, TheStepsSayWhatTheGoalMeansAndWhereToGoInBothLanguages) {
  const std::string goal = goalText(0, 1);
  EXPECT_EQ(ladder->StepText(1, "en"), goal + " — stand by it and hold the paw until it breaks");
  EXPECT_EQ(ladder->StepText(1, "ru"), goal + " — встаньте рядом и держите лапку, пока не разобьётся");
  EXPECT_EQ(ladder->StepText(2, "en"), "It is here, in this room") << "the cat is in the hall already";
  moveCat(kitchen, 4);
  // A room without its place phrase is never named by its object's name.
  EXPECT_EQ(ladder->StepText(2, "en"), "It is in another room, to the right");
  EXPECT_EQ(ladder->StepText(2, "ru"), "Это в другой комнате, направо");
  hall->place = "in the hall";
  hall->placeRu = "в прихожей";
  EXPECT_EQ(ladder->StepText(2, "en"), "It is in the hall, to the right");
  EXPECT_EQ(ladder->StepText(2, "ru"), "Это в прихожей, направо");
}

// With the third step taken the dots lie along the old man's way from where he stands,
// through the door pair, to his spot in the hall; without it, or paused, there are none.
TEST_F(Hints, TheThirdStepDrawsTheResidentsWay) {
  man->actions = {Ref<AI_InteractionElement>(chair)};
  man->interaction = 0;
  frame();
  for (auto& dot : ladder->routeDots) EXPECT_FALSE(dot->object()->activeSelf());

  preferences().setInt("HintSteps0", 3);
  frame();
  const std::vector<Vec3> route = ladder->Route();
  ASSERT_EQ(route.size(), 4u) << "the man, the kitchen's door, the hall's door, the chair";
  EXPECT_FLOAT_EQ(route[1].x, 19.5f);
  EXPECT_FLOAT_EQ(route[2].x, 20.5f);
  EXPECT_FLOAT_EQ(route[3].x, 34);
  float lastX = route[0].x;
  for (auto& dot : ladder->routeDots) {
    EXPECT_TRUE(dot->object()->activeSelf());
    EXPECT_GT(dot->targetPos.x, lastX) << "in order along the way";
    EXPECT_LT(dot->targetPos.x, 34);
    lastX = dot->targetPos.x;
  }
  UIController::instance->gameplayMenu->setActive(false);
  frame();
  for (auto& dot : ladder->routeDots) EXPECT_FALSE(dot->object()->activeSelf());
}

}  // namespace
}  // namespace qp::game::test
