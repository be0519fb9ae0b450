// The level countdown: the shown time, the loss on the step after zero, what stops it (no level
// in play, the win, a catch, the camera on something else) and the time an advert adds.
#include <gtest/gtest.h>

#include "script_world.h"
#include "engine/ui/Graphic.h"
#include "game/camera/CameraController.h"
#include "game/core/TimerTillLose.h"

namespace qp::game::test {
namespace {

// Checks how seconds become the shown minutes and seconds, then runs the countdown inside a loaded
// level. The fixture loads a one-step script whose first frame starts the countdown at 10 s, and
// each later frame takes 0.02 s off while nothing holds it. The tests then change the state the
// countdown depends on, such as the level in play, the win, a catch or the camera target, and read
// the remaining time, the label and the time-over screen.
TEST(CountdownFormatTest, MinutesAndWholeSecondsOfTheTimeLeft) {
  // Whole seconds are cut, not rounded: 59.7 stays at 59. Only the earlier rounding to the
  // millisecond can lift a value, as when 0.9996 becomes 1.000.
  struct Case {
    float seconds;
    const char* shown;
  } cases[] = {
      {10, "00:10"},    {95.5f, "01:35"},    {59.7f, "00:59"},  {0, "00:00"},     {-0.01f, "00:00"},
      {0.9996f, "00:01"},  // rounded to the millisecond first
      {3661, "01:01"},     // hours are not shown
      {600, "10:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimerTillLose::Format(c.seconds), c.shown) << c.seconds;
}

class CountdownTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // The only step waits for the player to enter RoomB, and no test here sends the cat there.
    loadOk(steps({R"({"playerEnterSpecificRoom": {"requiredRoom": "Level/RoomB"}})"}));
    frame();  // the level starts the countdown with its 10 s
    core()->pauseAvalable = true;  // a level in play
  }
  std::string shownTime() { return get<Text>("Canvas/Gameplay/Timer")->text; }
  bool timeOverShown() { return shownSelf("Canvas/LoseTimeOver"); }
};

TEST_F(CountdownTest, ALevelOfTenSecondsShowsThemAtOnce) {
  EXPECT_EQ(shownTime(), "00:10");
  EXPECT_FALSE(countdown()->done);
}

TEST_F(CountdownTest, TheLastHundredthShowsZeroAndTheLossComesOneStepLater) {
  // Less than one step of 0.02 s, so the first frame uses it up and shows zero, and the second one
  // finds no time left and loses.
  countdown()->ActivateAndSetTimer(0.01f);
  frame();
  EXPECT_EQ(shownTime(), "00:00");
  EXPECT_FALSE(timeOverShown());
  EXPECT_FALSE(fate()->stopAllActions);
  frame();
  EXPECT_TRUE(timeOverShown());
  EXPECT_TRUE(fate()->stopAllActions);
  EXPECT_FALSE(shownSelf("Canvas/Gameplay"));
  EXPECT_TRUE(countdown()->done);
}

TEST_F(CountdownTest, TenSecondsLoseAfterFiveHundredAndOneSteps) {
  int steps = 0;
  // The cap ends the loop if the loss never comes, so the test fails on the upper bound instead of
  // hanging.
  while (!timeOverShown() && steps < 1000) {
    frame();
    ++steps;
  }
  // 500 steps of 0.02 s use the 10 s up (a float may need one more); the loss is the step after.
  EXPECT_GE(steps, 501);
  EXPECT_LE(steps, 502);
}

TEST_F(CountdownTest, ItCountsOnlyWhileALevelIsInPlay) {
  core()->pauseAvalable = false;
  frames(50);
  EXPECT_EQ(shownTime(), "00:10");
  EXPECT_FLOAT_EQ(countdown()->timeInSeconds, 10);
}

TEST_F(CountdownTest, ALevelWithoutAScriptIsNotTimedByTheCountdownOfTheLevelBefore) {
  frames(10);
  SceneManager::of(*world).unloadSceneAsync(level.get());
  frames(3);
  ASSERT_EQ(script(), nullptr);
  // Read after the unload has finished, so time counted before the script went away does not
  // matter.
  const float left = countdown()->timeInSeconds;
  EXPECT_LT(left, 10);
  ASSERT_TRUE(core()->pauseAvalable) << "a level without a script is in play";
  frames(50);
  EXPECT_FLOAT_EQ(countdown()->timeInSeconds, left);
  EXPECT_FALSE(timeOverShown());
}

TEST_F(CountdownTest, TheWinStopsItAndTheShownTimeStays) {
  // 60 steps take 1.2 s, leaving about 8.8 s and the label at 00:08; the 100 frames after the win
  // would take off 2 s more if it still ran.
  frames(60);
  fate()->Win();
  const std::string shown = shownTime();
  const float left = countdown()->timeInSeconds;
  frames(100);
  EXPECT_EQ(shownTime(), shown);
  EXPECT_FLOAT_EQ(countdown()->timeInSeconds, left);
}

TEST_F(CountdownTest, TheTimeOverAndTheWinScreensOpenWithTheirSounds) {
  ui()->loseSound = "sounds/lose.ogg";
  ui()->winSound = "sounds/win.ogg";
  countdown()->ActivateAndSetTimer(0.01f);
  frames(2);
  ASSERT_TRUE(timeOverShown());
  EXPECT_EQ(lastClip(), "sounds/lose.ogg");

  ui()->LoseMenuTimeIsOver(false);
  fate()->Win();
  // Waited for, as the win screen need not be open when Win returns.
  ASSERT_TRUE(runUntil([&] { return shownSelf("Canvas/Win"); }));
  EXPECT_EQ(lastClip(), "sounds/win.ogg");
}

TEST_F(CountdownTest, ACatchStopsItAndTheEndOfTheAttackReleasesIt) {
  fate()->Lose(nullptr);
  EXPECT_TRUE(countdown()->done);
  countdown()->RecoverTimer();
  frame();
  // No frame has run since the setup, so a single released step already brings the time from 10 to
  // about 9.98.
  EXPECT_LT(countdown()->timeInSeconds, 10);
}

TEST_F(CountdownTest, ItStandsWhileTheCameraShowsAnythingButTheCat) {
  struct Case {
    const char* target;
    bool counts;
    bool freeCamera;
  } cases[] = {{"Level/Lamp", false, false}, {"Player", true, true}};
  // The camera must exist before SetCameraTarget, which hands the target and smoothing on to its
  // followTargetLogic.
  auto* camera = world->createObject("Camera")->addComponent<CameraController>();
  // The order matters: the second case also shows that counting resumes once the camera returns
  // from the lamp to the cat.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    CameraFollow follow;
    follow.target = Ref<SceneObject>(at(c.target));
    follow.timer = 1;
    follow.smooth = 4;
    follow.SetCameraTarget(0.02f);
    EXPECT_EQ(camera->followTargetLogic.target.get(), at(c.target));
    EXPECT_FLOAT_EQ(camera->followTargetLogic.smooth, 4);
    const float before = countdown()->timeInSeconds;
    frames(10);
    EXPECT_EQ(countdown()->timeInSeconds < before, c.counts);
    EXPECT_EQ(FreeScroller::freeCameraActive, c.freeCamera);
  }
}

TEST_F(CountdownTest, AddedTimeCountsOnAndIsShownAtTheNextStep) {
  countdown()->timeInSeconds += 30;
  EXPECT_EQ(shownTime(), "00:10");
  frame();
  // 10 + 30 less one step is 39.98, cut to 39 whole seconds.
  EXPECT_EQ(shownTime(), "00:39");
}

}  // namespace
}  // namespace qp::game::test
