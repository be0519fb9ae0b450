// The rewarded adverts: revive and extra time, their outcomes from the stand-in, the fallback
// countdown in real time.
#include "services_fixture.h"

namespace qp::game::test {
namespace {

using Adverts = ServicesTest;

// Each control is wired only when its own panel is first shown, so the two flags change
// independently.
TEST_F(Adverts, TheControlsAreWiredOnceInTheFrameTheyAreActive) {
  loadMenuWithAdverts();
  EXPECT_FALSE(adverts->reviveControlWired()) << "AdBtn is inside the hidden advert panel";
  ui()->LoseMenuAd(true);
  frame();
  EXPECT_TRUE(adverts->reviveControlWired());
  EXPECT_FALSE(adverts->extraTimeControlWired()) << "the gameplay interface is hidden in the menu";
  // Wired once: a second wiring would start two flows per press.
  ui()->LoseMenuAd(false);
  frame();
  ui()->LoseMenuAd(true);
  frame();
  // A rejected position writes its log line for each flow that starts, which makes the flows
  // started by one press countable.
  setting("advert", "position-rejected");
  press("Canvas/LoseAd/AdBtn");
  int invalid = 0;
  // The line says the advert position id is invalid. Two listeners on the button would write it
  // twice.
  for (const auto& l : systemLog) invalid += l == "I/QuietPawsAds: 无效广告位ID";
  EXPECT_EQ(invalid, 1);
}

TEST_F(Adverts, ExtraTimeWatchedToTheEndAddsExactlyThirtySecondsOnce) {
  setting("advert", "watched");
  loadMenuWithAdverts();
  playLevel(0);
  frame();
  press("Canvas/Gameplay/Add30s");
  EXPECT_TRUE(core()->Addtime);
  EXPECT_TRUE(core()->gameOnPause);
  EXPECT_DOUBLE_EQ(world->time().timeScale, 0.001);
  EXPECT_TRUE(shown("Canvas/LoseAd/AdCountDownBtn")) << "the advert panel in its extra-time form";
  EXPECT_FALSE(shownSelf("Canvas/LoseAd/AdBtn"));
  ASSERT_TRUE(runUntil([&] { return adds > 0; }));
  // More frames after the reward, so that a second one would be seen in the count.
  frames(50);
  EXPECT_EQ(adds, 1);
  EXPECT_FLOAT_EQ(added, 30);
  EXPECT_FALSE(core()->Addtime);
  EXPECT_FALSE(core()->gameOnPause);
  EXPECT_DOUBLE_EQ(world->time().timeScale, 1);
  EXPECT_FALSE(shown("Canvas/LoseAd"));
  EXPECT_FALSE(FreeScroller::freeCameraActive) << "a completed advert leaves the free camera as it was";
}

TEST_F(Adverts, ExtraTimeClosedEarlyAddsNothingAndPlayResumes) {
  setting("advert", "closed-early");
  loadMenuWithAdverts();
  playLevel(0);
  frame();
  press("Canvas/Gameplay/Add30s");
  // The end of the pause marks the end of the flow. The frames after it would show a reward that
  // came late.
  ASSERT_TRUE(runUntil([&] { return !core()->gameOnPause; }));
  frames(50);
  EXPECT_EQ(adds, 0);
  EXPECT_FALSE(core()->Addtime);
  EXPECT_DOUBLE_EQ(world->time().timeScale, 1);
  EXPECT_TRUE(shown("Canvas/Gameplay"));
}

TEST_F(Adverts, AReviveWatchedToTheEndRevivesAndAddsNoTime) {
  setting("advert", "watched");
  loadMenuWithAdverts();
  playLevel(0);
  ui()->ReviveBeforeLose();
  EXPECT_TRUE(shown("Canvas/LoseAd/AdBtn"));
  frame();
  press("Canvas/LoseAd/AdBtn");
  ASSERT_TRUE(runUntil([&] { return !core()->gameOnPause; }));
  EXPECT_FALSE(shown("Canvas/LoseAd"));
  // A revive frees the camera, unlike the completed extra-time advert, and leaves the level's time
  // alone.
  EXPECT_TRUE(FreeScroller::freeCameraActive);
  EXPECT_EQ(adds, 0);
  EXPECT_DOUBLE_EQ(world->time().timeScale, 1);
}

TEST_F(Adverts, AReviveClosedEarlyShowsTheRevivePanelAgain) {
  setting("advert", "closed-early");
  loadMenuWithAdverts();
  playLevel(0);
  ui()->ReviveBeforeLose();
  frame();
  press("Canvas/LoseAd/AdBtn");
  // The SDK's line can appear before the game has handled the callback on its main thread, hence
  // the further frame.
  ASSERT_TRUE(runUntil([&] { return systemLogged("I/QuietPawsAds: -onVideoAdClosed-"); }));
  frame();
  EXPECT_TRUE(core()->gameOnPause);
  EXPECT_TRUE(shown("Canvas/LoseAd/AdBtn")) << "the player can press AdBtn again";
  EXPECT_FALSE(FreeScroller::freeCameraActive);
}

// A position id the SDK rejects: the 14-second countdown, in real time although the game time
// crawls at 0.001, its text on the label, then the revive.
TEST_F(Adverts, TheFallbackCountdownRunsInRealTimeAndThenRevives) {
  setting("advert", "position-rejected");
  loadMenuWithAdverts();
  playLevel(0);
  ui()->ReviveBeforeLose();
  frame();
  press("Canvas/LoseAd/AdBtn");
  EXPECT_TRUE(systemLogged("I/QuietPawsAds: 无效广告位ID"));
  EXPECT_TRUE(adverts->countdownRunning());
  frame();
  EXPECT_EQ(countDownText->text, "广告展示：14s\n(等待中...)");
  // Shows that the countdown cannot be using game time: at this scale, 7.5 s of frames would take
  // only 0.0075 s off it.
  EXPECT_DOUBLE_EQ(world->time().timeScale, 0.001);
  // After these 7.5 s about 6.5 of the 14 are left, and the label reads 6.
  frames(int(7.5 / kDt));
  EXPECT_EQ(countDownText->text, "广告展示：6s\n(等待中...)");
  EXPECT_TRUE(core()->gameOnPause);
  // Measures what is left until play resumes, about 6.5 s, which is added to the time already
  // spent.
  const double rest = secondsUntil([&] { return !core()->gameOnPause; });
  EXPECT_NEAR(7.5 + 2 * kDt + rest, 14.0, 0.1) << "fourteen seconds of real time in all";
  EXPECT_TRUE(FreeScroller::freeCameraActive);
}

TEST_F(Adverts, TheFallbackCountdownGrantsExtraTimeWithoutALabel) {
  setting("advert", "position-rejected");
  loadMenuWithAdverts();
  // Removes the label's object before the countdown starts. The countdown must still run its full
  // time and give the reward.
  world->destroy(countDownText->object());
  playLevel(0);
  press("Canvas/Gameplay/Add30s");
  const double t = secondsUntil([&] { return adds > 0; });
  EXPECT_NEAR(t, 14.0, 0.1);
  EXPECT_FLOAT_EQ(added, 30);
  EXPECT_TRUE(FreeScroller::freeCameraActive) << "the fallback's extra time frees the camera";
  EXPECT_FALSE(core()->Addtime);
}

// After a load failure (never forgotten in a process) a later completed advert brings the
// advert screen back and the reward only after the 14-second countdown.
TEST_F(Adverts, AfterALoadFailureACompletedAdvertRewardsFourteenSecondsLater) {
  setting("advert", "load-failed");
  loadMenuWithAdverts();
  playLevel(0);
  press("Canvas/Gameplay/Add30s");
  // This flag outlasts the advert that set it, and it changes how the next one is rewarded.
  ASSERT_TRUE(runUntil([&] { return main::failed; }));
  EXPECT_TRUE(adverts->countdownRunning());
  // Runs the first countdown out, so that the second advert starts with none running and one
  // reward counted.
  secondsUntil([&] { return adds > 0; });
  ASSERT_EQ(adds, 1);

  setting("advert", "watched");
  press("Canvas/Gameplay/Add30s");
  ASSERT_TRUE(runUntil([&] { return adverts->countdownRunning(); }));
  EXPECT_TRUE(core()->gameOnPause) << "the advert screen comes back";
  EXPECT_TRUE(shown("Canvas/LoseAd"));
  // The advert has been watched, but the count is still that of the first reward: the second waits
  // for the countdown.
  EXPECT_EQ(adds, 1);
  const double t = secondsUntil([&] { return adds > 1; });
  EXPECT_NEAR(t, 14.0, 0.1);
  // The seconds add up over both rewards, 30 + 30.
  EXPECT_FLOAT_EQ(added, 60);
}

TEST_F(Adverts, AFallbackCountdownAlreadyRunningIgnoresFurtherStarts) {
  loadMenuWithAdverts();
  adverts->StartCountDown(true, 14);
  frames(100);
  // Differs in both arguments. Had it been accepted, the time left would be 3 and not 14 less the
  // 100 frames.
  adverts->StartCountDown(false, 3);
  EXPECT_NEAR(main::CountDownSeconds, 14 - 100 * kDt, 1e-3);
}

TEST_F(Adverts, TheCallbacksRunOnTheMainThreadInTheFrameAfterTheyCame) {
  setting("advert", "watched");
  loadMenuWithAdverts();
  playLevel(0);
  press("Canvas/Gameplay/Add30s");
  // The stand-in answers from its own thread; nothing changes until a frame runs the queue.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(main::onVideoAdLoaded);
  EXPECT_GT(world->mainThread().pending(), 0u);
  frame();
  EXPECT_TRUE(main::onVideoAdLoaded);
}

}  // namespace
}  // namespace qp::game::test
