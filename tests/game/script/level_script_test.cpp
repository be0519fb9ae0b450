// The level script runner: preparing the level, one step per physics step, the win after the
// last step, the "win" and "Start Gameplay" names, entry settings, the evaluation of every part
// without short-circuit, items recorded only into the current step, and what a designer's
// misspelling reports.
#include <gtest/gtest.h>

#include <functional>

#include "engine/prefs/Preferences.h"
#include "game/ai/AI_InteractionElement.h"
#include "game/ai/Basic_AI.h"
#include "game/ai/EnemyNPC_AI.h"
#include "game/core/PreferenceKeys.h"
#include "game/world/InventoryAction.h"
#include "script_world.h"

namespace qp::game::test {
namespace {

// A step without conditions is done at its first evaluation, so it serves as filler to move the
// script on by one.
constexpr const char* kEmpty = "{}";
// A step that waits (the cat is in A, never in B during these tests).
constexpr const char* kWaitForRoomB = R"({"playerEnterSpecificRoom": {"requiredRoom": "Level/RoomB"}})";

// With no steps, actionID 0 is already past the end, so the first evaluation goes straight to the
// win.
TEST_F(ScriptTest, AScriptWithNoStepsWinsOnTheFirstPhysicsStep) {
  loadOk(steps({}));
  frame();
  EXPECT_TRUE(won());
  EXPECT_TRUE(fate()->stopAllActions);
  EXPECT_FALSE(script()->enabled()) << "the runner stops itself after the win";
}

// actionID is the index of the current step and ends equal to the number of steps. Three empty
// steps give 1, 2 and 3 after as many frames, and the win needs a fourth evaluation.
TEST_F(ScriptTest, EmptyStepsAdvanceExactlyOnePerPhysicsStepAndTheWinFollowsTheLast) {
  loadOk(steps({kEmpty, kEmpty, kEmpty}));
  for (int n = 1; n <= 3; ++n) {
    frame();
    EXPECT_EQ(script()->actionID, n);
    EXPECT_FALSE(won()) << "after " << n << " steps";
  }
  frame();
  EXPECT_TRUE(won());
  EXPECT_EQ(script()->actionID, 3);

  // Two physics steps in one frame are two evaluations.
  loadOk(steps({kEmpty, kEmpty, kEmpty, kEmpty}));
  // Four steps are loaded so that two evaluations stop at 2, well before the win.
  frame(2 * kDt);
  EXPECT_EQ(script()->actionID, 2);
}

// The name is compared as a whole and without regard to case: "WIN" and "wIn" count, "winner" does
// not. As the last step it changes nothing, whatever its case.
TEST_F(ScriptTest, AWinStepMakesTheCatImmortalOnlyWhenAnotherStepFollows) {
  struct Case {
    const char* name;
    bool followed;
    bool immortal;
  } cases[] = {
      {"win", true, true},   {"WIN", true, true},     {"wIn", true, true}, {"win", false, false},
      {"Win", false, false}, {"winner", true, false}, {"", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.followed ? " followed" : " last"));
    newWorld();
    // Called by hand to rebuild the scene for each case; the framework runs it only once per test,
    // before the loop.
    SetUp();
    const std::string named = std::string(R"({"actionName": ")") + c.name + "\"}";
    // The following step waits for room B, so the level is still running when `immortal` is read.
    loadOk(c.followed ? steps({named, kWaitForRoomB}) : steps({named}));
    frame();
    EXPECT_EQ(script()->actionID, 1);
    EXPECT_EQ(fate()->immortal, c.immortal);
  }
}

TEST_F(ScriptTest, EveryPartIsEvaluatedEvenWhileAConditionWaits) {
  // The step waits for room B, yet its commands act on its first evaluation and its timers run.
  loadOk(steps({R"({"playerEnterSpecificRoom": {"requiredRoom": "Level/RoomB"},
                    "activeObjects": {"obj": ["Level/Lamp"]},
                    "deactiveObjects": {"obj": ["Level/Clock"]},
                    "changeObjectPositions": {"objs": [{"from": "Level/Clock", "to": "Level/RoomB/Mark"}]},
                    "waitSomeTime": {"timer": 0.5},
                    "cameraFollowCommand": {"target": "Level/Lamp", "timer": 0.5}})"}));
  frame();
  EXPECT_EQ(script()->actionID, 0);
  EXPECT_TRUE(at("Level/Lamp")->activeSelf());
  EXPECT_FALSE(at("Level/Clock")->activeSelf());
  // The clock is moved although the same step switches it off; 1 is the x of the mark in room B.
  EXPECT_FLOAT_EQ(at("Level/Clock")->position().x, 1);
  // A reference to the step held by the script itself, since the timers count down in place. One
  // step of 0.02 s takes 0.5 to 0.48 in both, so neither waits for the other or for the room.
  const LevelEditor::ActionControl& step = *script()->CurrentAction(0);
  EXPECT_NEAR(step.waitSomeTime.timer, 0.48, 1e-5);
  EXPECT_NEAR(step.cameraFollowCommand.timer, 0.48, 1e-5);
}

TEST_F(ScriptTest, TheDelayAndTheCameraHoldRunSideBySide) {
  // 0.1 s each: done when the slower is, not after both one after the other.
  loadOk(steps({R"({"waitSomeTime": {"timer": 0.1}, "cameraFollowCommand": {"target": "Level/Lamp", "timer": 0.1}})"}));
  int evaluations = 0;
  // The limit of 50 ends the loop if the step never completes, so a broken timer fails the test
  // and does not hang it.
  while (script()->actionID == 0 && evaluations < 50) {
    frame();
    ++evaluations;
  }
  // Five steps use the 0.1 s up; the delay answers true one evaluation later.
  EXPECT_GE(evaluations, 6);
  // At 0.02 s a step, 0.1 s takes five evaluations and the sixth answers true. The seventh is
  // allowed because float subtraction can leave a tiny rest. Running the two timers in turn would
  // need at least ten.
  EXPECT_LE(evaluations, 7);
}

// The call that uses up the time still answers false. With 0.5 by 0.25 the timer goes to 0.25 and
// then 0, both false, and the third call is true. A delta larger than the rest gains nothing,
// while a timer that starts at zero or below is true at once.
TEST(WaitSomeTimeTest, StillFalseOnTheEvaluationThatReachesZero) {
  struct Case {
    float timer, delta;
    std::vector<bool> answers;
  } cases[] = {
      {0.5f, 0.25f, {false, false, true, true}},
      {0.5f, 0.5f, {false, true}},
      {0.5f, 1.0f, {false, true}},
      {0.0f, 0.02f, {true}},
      {-1.0f, 0.02f, {true}},
  };
  for (const Case& c : cases) {
    WaitSomeTime wait;
    wait.timer = c.timer;
    // The calls share one object and its timer, so the answers depend on their order.
    for (std::size_t i = 0; i < c.answers.size(); ++i)
      EXPECT_EQ(wait.WaitTime(c.delta), c.answers[i]) << c.timer << " by " << c.delta << ", evaluation " << i + 1;
  }
}

// A picked item is recorded into the step that is current at that moment. The key is picked during
// step 3, which only holds for a second, so step 4 has to go on waiting although the pick did
// happen.
TEST_F(ScriptTest, AnItemPickedWhileStepThreeIsCurrentDoesNotSatisfyStepFour) {
  const std::string holdStep3 = R"({"waitSomeTime": {"timer": 1}})";
  const std::string wantKey = R"({"waitElementInInventory": {"inventoryName": "Key"}})";
  loadOk(steps({kEmpty, kEmpty, kEmpty, holdStep3, wantKey, kWaitForRoomB}));
  frames(3);
  ASSERT_EQ(script()->actionID, 3);
  script()->CheckInventoryElementAsRequired("Key");
  // 80 steps of 0.02 s make 1.6 s, enough for the one-second hold and some evaluations of step 4.
  frames(80);  // step 3's second is over
  ASSERT_EQ(script()->actionID, 4);
  frames(10);
  EXPECT_EQ(script()->actionID, 4) << "the key was recorded into step 3 only";

  // Picked again now, it counts; a later item in between would have overwritten it.
  script()->CheckInventoryElementAsRequired("Key");
  script()->CheckInventoryElementAsRequired("Fish");
  frame();
  EXPECT_EQ(script()->actionID, 4);
  script()->CheckInventoryElementAsRequired("Key");
  frame();
  EXPECT_EQ(script()->actionID, 5);
}

// The last step completes after the level is already lost. The script then stays enabled at the
// end of its list and the win is held back, not dropped: once the catcher is cleared, the next
// evaluation wins.
TEST_F(ScriptTest, ALostLevelIsNotWonAsWell) {
  enum class Loss { TimeOver, Caught };
  for (Loss loss : {Loss::TimeOver, Loss::Caught}) {
    SCOPED_TRACE(loss == Loss::TimeOver ? "time over" : "caught");
    newWorld();
    SetUp();
    loadOk(steps({R"({"waitSomeTime": {"timer": 0.1}})"}));
    frame();
    core()->pauseAvalable = true;
    if (loss == Loss::TimeOver) {
      // Shorter than one physics step, so the time is over long before the 0.1 s delay ends.
      countdown()->ActivateAndSetTimer(0.01f);
    } else {
      auto* enemy = world->createObject("OldMan")->addComponent<EnemyNPC_AI>();
      // The enemy is needed only as the reference in `catcher`, so its own component is kept from
      // running.
      enemy->setEnabled(false);
      fate()->catcher = Ref<EnemyNPC_AI>(enemy);
    }
    // 20 steps make 0.4 s, which leaves the 0.1 s delay well behind.
    frames(20);
    EXPECT_EQ(script()->actionID, 1) << "the last step is done";
    EXPECT_TRUE(script()->enabled()) << "but the level is not won";
    EXPECT_FALSE(core()->savedLevelValue() > 0);
    if (loss == Loss::Caught) {
      fate()->catcher.reset();  // revived
      frame();
      EXPECT_TRUE(won());
    }
  }
}

// Unlike "win", this name must match in case. It also needs level 0 and a store without the
// first-enter key; showing the guidance writes that key, so a later start does not show it again.
TEST_F(ScriptTest, AStepNamedStartGameplayShowsTheGuidanceOnlyOnTheFirstLevelAndOnlyOnce) {
  struct Case {
    const char* name;
    int level;
    bool firstEnterStored;
    bool shown;
  } cases[] = {
      {"Start Gameplay", 0, false, true}, {"start gameplay", 0, false, false}, {"Start Gameplay", 1, false, false},
      {"Start Gameplay", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " on level " + std::to_string(c.level));
    newWorld();
    // The store outlives newWorld(). Without this, the key written by the first case would hide
    // the guidance in the following ones and they would pass for the wrong reason.
    store.deleteAll();
    if (c.firstEnterStored) store.setInt(prefkeys::kFirstEnter, 1);
    SetUp();
    core()->currentLevel = c.level;
    // The named step comes second, so the single frame below finishes the empty step and enters
    // this one. The room condition then keeps it current.
    loadOk(steps({kEmpty, std::string(R"({"actionName": ")") + c.name + R"(", "playerEnterSpecificRoom": {"requiredRoom": "Level/RoomB"}})"}));
    frame();
    EXPECT_EQ(shownSelf("Canvas/Guidance"), c.shown);
    // Showing the guidance also freezes the game time.
    EXPECT_EQ(world->time().timeScale, c.shown ? 0 : 1);
    EXPECT_TRUE(preferences().hasKey(prefkeys::kFirstEnter) == (c.shown || c.firstEnterStored));
  }
}

TEST_F(ScriptTest, ANextStepWithoutMovementStopsTheCatAndClosesTheWindowsTheOneAfterLetsItGo) {
  loadOk(steps({kEmpty, R"({"playerMovementEnable": false})", R"({"playerMovementEnable": true, "waitSomeTime": {"timer": 1}})"}));
  // Opened beforehand, so that its closing can be seen when the second step begins.
  ui()->pressAction->OpenWindow();
  ASSERT_TRUE(shownSelf("Canvas/PressWindow"));
  // This frame completes step 0 and applies the settings of step 1 as it is entered. Step 1 has no
  // condition, so the next frame already enters step 2, which gives the movement back.
  frame();
  EXPECT_FALSE(cat()->active);
  EXPECT_FALSE(shownSelf("Canvas/PressWindow"));
  frame();
  EXPECT_TRUE(cat()->active);
}

// Both the room and the point are required. With either missing, the cat keeps its starting x of
// -8 and room A. The z of 0.5 must survive in all cases, since the point supplies only the place
// in the plane.
TEST_F(ScriptTest, ATeleportPutsTheCatAtThePointKeepingItsDepthAndGivesItTheRoom) {
  struct Case {
    const char* teleport;
    float x;
    const char* roomPath;
  } cases[] = {
      {R"({"room": "Level/RoomB", "point": "Level/RoomB/Mark"})", 1, "Level/RoomB"},
      {R"({"room": "Level/RoomB"})", -8, "Level/RoomA"},  // no point: nothing happens
      {R"({"point": "Level/RoomB/Mark"})", -8, "Level/RoomA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.teleport);
    newWorld();
    SetUp();
    loadOk(steps({kEmpty, std::string(R"({"teleportPlayerToAnotherRoom": )") + c.teleport + R"(, "waitSomeTime": {"timer": 1}})"}));
    frame();
    EXPECT_FLOAT_EQ(at("Player")->position().x, c.x);
    EXPECT_FLOAT_EQ(at("Player")->position().z, 0.5f);
    EXPECT_EQ(cat()->currentRoom.get(), room(c.roomPath));
  }
}

TEST_F(ScriptTest, ARoomsEntryOpensTheListedRoomsWhenTheStepBegins) {
  // The level data closes room A first; otherwise the open room at the end would prove nothing.
  // The opening belongs to the second entry, which one frame reaches.
  loadOk(R"({"levelData": {"level": [{"room": "Level/RoomA", "activeOnLevel": false}]},
             "gameplay": {"miniActions": [{}, {"enableSomeRooms": {"roomsToEnable": ["Level/RoomA"]}, "waitSomeTime": {"timer": 1}}]}})");
  frame();
  EXPECT_FALSE(closed("Level/RoomA"));
}

TEST_F(ScriptTest, TheLevelStartsTheCountdownAndClosesEveryRoomOfAnInactiveEntrysName) {
  // Two rooms are called RoomB, one of them under Level/Wing. The entry refers to the first by
  // path, but both are closed.
  loadOk(R"({"levelData": {"timerTillLose": 42, "level": [{"room": "Level/RoomB", "activeOnLevel": false},
                                                           {"room": "Level/RoomA", "activeOnLevel": true}]},
             "gameplay": {"miniActions": [)" +
         std::string(kWaitForRoomB) + "]}}");
  frame();
  EXPECT_TRUE(closed("Level/RoomB"));
  EXPECT_TRUE(closed("Level/Wing/RoomB")) << "matched by name";
  EXPECT_FALSE(closed("Level/RoomA"));
  EXPECT_FALSE(countdown()->done);
  EXPECT_EQ(get<Text>("Canvas/Gameplay/Timer")->text, "00:42");
}

// Conditions are not remembered between evaluations. The first frame has the room without the
// hiding, the second the hiding without the room, and only the third has both. A runner that
// ticked them off one by one would finish at the second.
TEST_F(ScriptTest, ConditionsOfTheCurrentMomentMustHoldAtTheSameEvaluation) {
  loadOk(steps({R"({"playerEnterSpecificRoom": {"requiredRoom": "Level/RoomA"}, "playerFullStealthAwait": {"stealthAwait": true}})",
                kWaitForRoomB}));
  frame();
  EXPECT_EQ(script()->actionID, 0) << "in room A but not hidden";
  cat()->currentRoom = Ref<Room>(room("Level/RoomB"));
  cat()->fullStealth = true;
  frame();
  EXPECT_EQ(script()->actionID, 0) << "hidden, but no longer in room A";
  cat()->currentRoom = Ref<Room>(room("Level/RoomA"));
  frame();
  EXPECT_EQ(script()->actionID, 1);
}

// No frame runs here: the steps are asked directly, which must leave the timers and objects as
// they were. Step 2 refers to steps 0 and 1 and holds as soon as both do, so breaking the vase is
// enough. An index past the end, like 7 among four steps, counts as not completed, and so does a
// null step.
TEST_F(ScriptTest, TheGoalTestSkipsTimersAndCommandsAndCanAskAnyStep) {
  loadOk(steps({R"({"waitSomeTime": {"timer": 5}, "cameraFollowCommand": {"target": "Level/Lamp", "timer": 5},
                    "deactiveObjects": {"obj": ["Level/Clock"]}})",
                R"({"breakObjectsAwait": {"breakRequired": ["Level/RoomA/Vase"]}})",
                R"({"actions": [0, 1]})", R"({"actions": [0, 7]})"}));
  LevelEditor::ActionControl& first = *script()->CurrentAction(0);
  EXPECT_TRUE(first.CheckActionsCompleted()) << "the delay and the camera hold do not delay a goal";
  EXPECT_TRUE(at("Level/Clock")->activeSelf()) << "and no command runs";
  EXPECT_FLOAT_EQ(first.waitSomeTime.timer, 5);
  EXPECT_FALSE(script()->CurrentAction(1)->CheckActionsCompleted());
  EXPECT_FALSE(script()->CurrentAction(2)->CheckActionsCompleted());
  setField(vase(), "wasBrokenOnce", true);
  EXPECT_TRUE(script()->CurrentAction(2)->CheckActionsCompleted());
  EXPECT_FALSE(script()->CurrentAction(3)->CheckActionsCompleted()) << "step 7 does not exist";
  EXPECT_FALSE(LevelEditor::CalcAllActionData(nullptr));
}

// The error gives the full path of the field, with list positions counted from 0. "Vaze" differs
// from the others: the field names are right, but the object path in the list leads nowhere, so
// the path ends at the list entry.
TEST_F(ScriptTest, AMisspeltKindOrFieldNamesTheFileTheStepAndTheField) {
  struct Case {
    const char* script;
    const char* field;
  } cases[] = {
      {R"({"gameplay": {"miniActions": [{}, {"waitSomeTme": {"timer": 1}}]}})", "gameplay.miniActions[1].waitSomeTme"},
      {R"({"gameplay": {"miniActions": [{"waitSomeTime": {"timr": 1}}]}})", "gameplay.miniActions[0].waitSomeTime.timr"},
      {R"({"gameplay": {"miniActions": [{}, {}, {"breakObjectsAwait": {"breakRequired": ["Level/RoomA/Vaze"]}}]}})",
       "gameplay.miniActions[2].breakObjectsAwait.breakRequired[0]"},
      {R"({"levelData": {"timerTillLos": 5}})", "levelData.timerTillLos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string error = load(c.script);
    // A script with an error is refused as a whole; no level is left behind.
    EXPECT_FALSE(level);
    EXPECT_NE(error.find("Level1"), std::string::npos) << error;
    EXPECT_NE(error.find(std::string("field \"") + c.field + "\""), std::string::npos) << error;
  }
  // An unknown name lists the ones the record has.
  const std::string error = load(cases[0].script);
  EXPECT_NE(error.find("waitSomeTime"), std::string::npos) << error;
}

// A null entry is milder than a wrong name: the load succeeds and an error line is written. With
// the entry skipped, nothing is left to wait for, so two steps and the win fit into three frames.
TEST_F(ScriptTest, ANullEntryInAStepsListIsReportedWithTheStepAndSkipped) {
  loadOk(steps({kEmpty, R"({"breakObjectsAwait": {"breakRequired": [null]}})"}));
  ASSERT_FALSE(errorLines.empty());
  EXPECT_NE(errorLines.back().find("step 1, breakObjectsAwait.breakRequired[0]"), std::string::npos) << errorLines.back();
  frames(3);
  EXPECT_TRUE(won());
}

// The type and the field are found by their text names, so renaming the class or `actionID`
// without its registration breaks such lookups.
TEST_F(ScriptTest, TheLevelScriptProbesItsCurrentStepThroughTheRegistry) {
  loadOk(steps({kEmpty, kWaitForRoomB}));
  frame();
  const ComponentType* type = Registry::global().find("LevelEditor");
  ASSERT_NE(type, nullptr);
  const FieldInfo* field = type->findField("actionID");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->write(script()), 1);
}

}  // namespace
}  // namespace qp::game::test

namespace qp::game::test {
namespace {

// Gives the tests a walker with both speeds at 1 and a routine of two points, and builds the
// commands that hand this routine over.
class NewRoutineTest : public ScriptTest {
 protected:
  void SetUp() override {
    // The base must come first, because the objects below are created in the world it prepares.
    ScriptTest::SetUp();
    walker = world->createObject("Walker")->addComponent<Basic_AI>();
    walker->maxSpeed = 1;
    walker->movementSpeed = 1;
    for (const char* name : {"Sit", "Read"})
      points.emplace_back(world->createObject(name)->addComponent<AI_InteractionElement>());
  }
  ChangeAIAction command(float animationSpeed, float movementSpeed, bool loop = false, bool wait = false) {
    ChangeAIAction c;
    c.ai = Ref<Basic_AI>(walker);
    c.newActions = points;
    c.animationSpeed = animationSpeed;
    c.movementSpeed = movementSpeed;
    c.actionsLoop = loop;
    c.waitUntilActionListDone = wait;
    return c;
  }
  Basic_AI* walker = nullptr;
  std::vector<Ref<AI_InteractionElement>> points;
};

// The animation speed decides for both: at 0 or -1 the movement speed of 2 is ignored and the
// walker keeps 1 and 1. With 1.5 the maximum speed changes, and the movement speed too unless it
// is 0. The new list of points is taken over in every case.
TEST_F(NewRoutineTest, AWalkingSpeedIsAppliedOnlyWithAPositiveAnimationSpeed) {
  struct Case {
    float animation, movement, maxSpeed, movementSpeed;
  } cases[] = {{0, 2, 1, 1}, {1.5f, 0, 1.5f, 1}, {1.5f, 2, 1.5f, 2}, {-1, 2, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.animation) + " / " + std::to_string(c.movement));
    walker->maxSpeed = 1;
    walker->movementSpeed = 1;
    walker->actions.clear();
    ChangeAIAction change = command(c.animation, c.movement);
    EXPECT_FALSE(change.CheckAIAction()) << "the goal test never applies the routine";
    EXPECT_TRUE(change.SetAIAction());
    EXPECT_EQ(walker->actions, points);
    // The routine begins at its first point.
    EXPECT_EQ(walker->interaction, 0);
    EXPECT_FLOAT_EQ(walker->maxSpeed, c.maxSpeed);
    EXPECT_FLOAT_EQ(walker->movementSpeed, c.movementSpeed);
    EXPECT_TRUE(change.CheckAIAction());
    // A value that no case uses; if the command were applied a second time, 1.5 would replace it
    // in the cases with a positive animation speed.
    walker->maxSpeed = 7;
    change.SetAIAction();  // applied once only
    EXPECT_FLOAT_EQ(walker->maxSpeed, 7);
  }
}

// The first call hands the routine over and answers false because the walker still has to go
// through it. Two moves pass the end of the two-point list, which completes the command. A looping
// list has no end to pass, so both the command and its goal test stay false.
TEST_F(NewRoutineTest, WaitingForTheEndOfALoopingRoutineNeverEnds) {
  struct Case {
    bool loop;
    bool endsAfterTwoPoints;
  } cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop ? "looping" : "once");
    ChangeAIAction change = command(0, 0, c.loop, true);
    EXPECT_FALSE(change.SetAIAction());
    walker->SetNextAction(false);
    EXPECT_FALSE(change.SetAIAction());
    walker->SetNextAction(false);  // past the last point
    EXPECT_EQ(change.SetAIAction(), c.endsAfterTwoPoints);
    EXPECT_EQ(change.CheckAIAction(), c.endsAfterTwoPoints);
  }
}

}  // namespace
}  // namespace qp::game::test

namespace qp::game::test {
namespace {

// An item-use spot whose completion a test can set (the use itself belongs to the inventory).
struct FinishableSpot : InventoryAction {
  void finish() { complete = true; }
};

// Provides one object for each kind of condition to refer to. The script is loaded without steps,
// because the test adds its single step directly in memory and needs no script text for it.
class ConditionKindsTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    loadOk(steps({}));
    enemy = world->createObject("OldMan")->addComponent<EnemyNPC_AI>();
    enemy->setEnabled(false);
    // SetUp() runs again for each case. Without clearing, the new points would be added behind
    // those of the previous world and points[0] would still mean an old one.
    points.clear();
    for (const char* name : {"Sit", "Read"}) points.emplace_back(world->createObject(name)->addComponent<AI_InteractionElement>());
    spot = world->createObject("Bowl")->addComponent<FinishableSpot>();
  }
  EnemyNPC_AI* enemy = nullptr;
  std::vector<Ref<AI_InteractionElement>> points;
  FinishableSpot* spot = nullptr;
};

// Each kind goes through the same stages: an empty step holds, filling in one condition makes it
// false, a near miss keeps it false, and the real state makes it true. No frame runs, so the
// states change only through the functions of the case.
TEST_F(ConditionKindsTest, EachConditionHoldsExactlyWhenItsStateIsReached) {
  using Step = LevelEditor::ActionControl;
  struct Case {
    const char* kind;
    std::function<void(Step&)> fill;
    std::function<void()> halfway;  // a state that must not count yet
    std::function<void()> reach;
  };
  // The functions capture by reference and read the fixture's members when called. The list can
  // therefore be built once, although SetUp() replaces the enemy, the points and the spot for
  // every case.
  const std::vector<Case> cases = {
      {"waitForActionsDone", [&](Step& s) { s.waitForActionsDone.required = points; },
       [&] { points[0]->completeAtLeastOnce = true; }, [&] { points[1]->completeAtLeastOnce = true; }},
      {"aiSpecificActionCheck",
       [&](Step& s) {
         s.aiSpecificActionCheck.ai = Ref<EnemyNPC_AI>(enemy);
         s.aiSpecificActionCheck.actionRequired = points[1];
       },
       [&] { enemy->currentElement = points[0]; }, [&] { enemy->currentElement = points[1]; }},
      {"aiAngerCount",
       [&](Step& s) {
         s.aiAngerCount.ai = Ref<EnemyNPC_AI>(enemy);
         // Two are required, so a count of 1 is the near miss.
         s.aiAngerCount.requiredCount = 2;
       },
       [&] { enemy->angerCount = 1; }, [&] { enemy->angerCount = 2; }},
      {"breakObjectsAwait", [&](Step& s) { s.breakObjectsAwait.breakRequired = {Ref<Destruction>(vase())}; },
       [&] { vase()->broken = true; }, [&] { setField(vase(), "wasBrokenOnce", true); }},
      {"repareBrokenObjectsAwait", [&](Step& s) { s.repareBrokenObjectsAwait.repareRequired = {Ref<Destruction>(vase())}; },
       [&] {
         // A repair needs both halves: the vase must have been broken once and be whole now. An
         // untouched vase is therefore false as well, which the check after filling in covers.
         setField(vase(), "wasBrokenOnce", true);
         vase()->broken = true;
       },
       [&] { vase()->broken = false; }},
      {"playerFullStealthAwait", [&](Step& s) { s.playerFullStealthAwait.stealthAwait = true; }, [] {},
       [&] { cat()->fullStealth = true; }},
      {"playerEnterSpecificRoom", [&](Step& s) { s.playerEnterSpecificRoom.requiredRoom = Ref<Room>(room("Level/RoomB")); },
       [&] { cat()->currentRoom = Ref<Room>(room("Level/Wing/RoomB")); },
       [&] { cat()->currentRoom = Ref<Room>(room("Level/RoomB")); }},
      {"playerEnterRoomInArray",
       [&](Step& s) {
         // Any one room of the list is enough. The condition for a single room compares the room
         // itself and not its name, which is why the RoomB under Level/Wing is its near miss.
         s.playerEnterRoomInArray.requiredRoom = {Ref<Room>(room("Level/RoomB")), Ref<Room>(room("Level/Wing/RoomB"))};
       },
       [] {}, [&] { cat()->currentRoom = Ref<Room>(room("Level/Wing/RoomB")); }},
      {"waitElementInInventory", [&](Step& s) { s.waitElementInInventory.inventoryName = "Key"; },
       [&] { script()->CheckInventoryElementAsRequired("key"); }, [&] { script()->CheckInventoryElementAsRequired("Key"); }},
      {"waitActionToComplete", [&](Step& s) { s.waitActionToComplete.action = Ref<InventoryAction>(spot); }, [] {},
       [&] { spot->finish(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    newWorld();
    SetUp();
    // The only step, at index 0, is also the script's current one, so
    // CheckInventoryElementAsRequired() records the picked item into it. Item names are compared
    // with case: "key" does not do for "Key".
    script()->gameplay.miniActions.resize(1);
    Step& step = script()->gameplay.miniActions[0];
    // Establishes that an empty step holds, so the false after filling in can come only from the
    // condition under test.
    EXPECT_TRUE(LevelEditor::CalcAllActionData(&step)) << "empty";
    c.fill(step);
    EXPECT_FALSE(LevelEditor::CalcAllActionData(&step)) << "filled in";
    c.halfway();
    EXPECT_FALSE(LevelEditor::CalcAllActionData(&step)) << "halfway";
    c.reach();
    EXPECT_TRUE(LevelEditor::CalcAllActionData(&step)) << "reached";
    // The goal test and the runner evaluate a step by separate calls; this catches a condition
    // that is added to one of them but not to the other.
    EXPECT_TRUE(script()->SetAndCalculateAllActionData(step, 0.02f)) << "the runner agrees";
  }
}

}  // namespace
}  // namespace qp::game::test
