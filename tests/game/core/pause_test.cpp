// Pausing and resuming, the first-play guidance overlay and the revive's invulnerability: what
// each does to the screens, the clocks and the sounds.
#include <gtest/gtest.h>

#include "engine/appsupport/Application.h"
#include "engine/ui/Joystick.h"
#include "game/cat/Player.h"
#include "game/ui/TurnOffTimer.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

// Pauses and resumes a level in play, level 2 in each test, and checks the state flags, the time
// scale, the screens and the sounds. Two flags work together: gameOnPause tells whether the game
// is paused now, and pauseRequired is a toggle that Pause() flips, pausing when it was off and
// resuming when it was on. PauseControl() switches between paused and playing only while the
// toggle is on, and leaves it on. A pause slows game time to a thousandth, while the guidance
// overlay stops it entirely, so real-time and game-time clocks drift apart in the later tests.
class PauseTest : public GameTest {
 protected:
  void SetUp() override {
    loadMenu();
    playLevel(2);
  }
  // The gameplay pause button: it clears the toggle first, so it always pauses.
  void pressPauseButton() {
    core()->pauseRequired = false;
    core()->Pause();
  }
  // A letter outside these three does nothing, so the step strings of the table must keep to B, P
  // and C.
  void act(char step) {
    switch (step) {
      case 'B': pressPauseButton(); break;
      case 'P': core()->Pause(); break;
      case 'C': core()->PauseControl(); break;
    }
  }
  // Not the opposite of playingScreens(): with both screens up, or neither, both helpers return
  // false, so a half-finished switch fails either check.
  bool pausedScreens() { return shown("Canvas/PauseMenu") && !shown("Canvas/Gameplay"); }
  bool playingScreens() { return !shown("Canvas/PauseMenu") && shown("Canvas/Gameplay"); }
};

struct PauseCase {
  const char* name;
  bool requiredBefore;  // pauseRequired before the steps
  const char* steps;    // B: pause button, P: Pause(), C: PauseControl()
  bool paused;          // afterwards
  bool required;        // pauseRequired afterwards
};

class PauseSequence : public PauseTest, public ::testing::WithParamInterface<PauseCase> {};

// For "PPP" from an off toggle, the first call pauses and turns it on, the second resumes and
// turns it off, and the third pauses again. For "BCC" the toggle stays on after B, and the two C
// steps resume and pause.
TEST_P(PauseSequence, EndsInTheExpectedState) {
  const PauseCase& c = GetParam();
  core()->pauseRequired = c.requiredBefore;
  for (const char* s = c.steps; *s; ++s) act(*s);
  EXPECT_EQ(core()->gameOnPause, c.paused);
  EXPECT_EQ(core()->pauseRequired, c.required);
  EXPECT_EQ(world->time().timeScale, c.paused ? 0.001 : 1.0);
  EXPECT_TRUE(c.paused ? pausedScreens() : playingScreens());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PauseSequence,
    ::testing::Values(PauseCase{"ButtonPausesWhenToggleWasOff", false, "B", true, true},
                      PauseCase{"ButtonPausesWhenToggleWasOn", true, "B", true, true},
                      PauseCase{"ButtonThenPauseResumes", false, "BP", false, false},
                      PauseCase{"ButtonThenControlResumesAndKeepsTheToggle", false, "BC", false, true},
                      PauseCase{"ControlPausesAgainWhileTheToggleIsOn", false, "BCC", true, true},
                      PauseCase{"ControlDoesNothingWhileTheToggleIsOff", false, "C", false, false},
                      PauseCase{"PauseTogglesOnItsOwn", false, "PPP", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PauseTest, PauseControlDoesNothingWithoutALevelInPlay) {
  core()->LevelComplete();  // play ends
  // With the toggle off PauseControl() would do nothing anyway, so it is turned on to leave the
  // finished level as the only reason for no pause.
  core()->pauseRequired = true;
  core()->PauseControl();
  EXPECT_FALSE(core()->gameOnPause);
  EXPECT_EQ(world->time().timeScale, 1);
  EXPECT_FALSE(shown("Canvas/PauseMenu"));
}

TEST_F(PauseTest, LosingFocusPausesALevelInPlayOnly) {
  Application::global().focusChanged(false);
  EXPECT_TRUE(core()->gameOnPause);
  EXPECT_TRUE(pausedScreens());
  Application::global().focusChanged(false);  // already paused: stays paused
  EXPECT_TRUE(core()->gameOnPause);
  // Pause() resumes only when the toggle is on, so this also shows that losing focus turned it on,
  // and that losing it twice did not flip it back.
  core()->Pause();  // the pause menu's resume works as after the pause button
  EXPECT_FALSE(core()->gameOnPause);

  core()->LevelComplete();  // play ends: losing focus changes nothing
  Application::global().focusChanged(false);
  EXPECT_FALSE(core()->gameOnPause);
}

TEST_F(PauseTest, ThePauseMenusResumeControlResumes) {
  pressPauseButton();
  get<Button>("Canvas/PauseMenu/Resume")->click();
  EXPECT_FALSE(core()->gameOnPause);
  EXPECT_TRUE(playingScreens());
}

TEST_F(PauseTest, PausingStopsTheLevelsSoundsButNotTheMusicAndResumingRestartsNone) {
  auto* radio = get<AudioSource>("Level2/Radio");
  auto* music = get<AudioSource>("MenuMusic");
  // Starting a level stops the menu music, so it is started again here to have something that must
  // survive the pause.
  music->Play();
  ASSERT_TRUE(radio->isPlaying());
  pressPauseButton();
  EXPECT_FALSE(radio->isPlaying());
  EXPECT_TRUE(music->isPlaying());
  core()->Pause();
  EXPECT_FALSE(radio->isPlaying()) << "the resume does not start stopped sounds again";
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(PauseTest, PausingShowsTheCursorReleasesItAndRestsTheJoystick) {
  // The cursor is put in the opposite state first, hidden and locked, so that the checks see a
  // change made by the pause.
  Application::global().setCursorVisible(false);
  Application::global().setCursorLocked(true);
  at("Canvas/Gameplay/Joystick/Handle")->setLocalPosition({25, -10, 0});
  pressPauseButton();
  EXPECT_TRUE(Application::global().cursorVisible());
  EXPECT_FALSE(Application::global().cursorLocked());
  EXPECT_EQ(at("Canvas/Gameplay/Joystick/Handle")->localPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(get<Joystick>("Canvas/Gameplay/Joystick")->input(), (Vec2{0, 0}));
  EXPECT_TRUE(shown("Canvas/BackToGame"));
}

TEST_F(PauseTest, ResumingAppliesTheVolumesAgain) {
  auto* radio = get<AudioSource>("Level2/Radio");
  auto* music = get<AudioSource>("MenuMusic");
  pressPauseButton();
  volume()->volumeValueAll = 30;  // as a volume slider of the pause menu would leave it
  volume()->volumeValueMusic = 60;
  // Both sources are set to full volume, so the values below must come from the resume. Volumes
  // are percentages: 30 gives 0.3 for the radio and 60 gives 0.6 for the music, which is not
  // scaled by the overall 30 as well.
  radio->setVolume(1);
  music->setVolume(1);
  core()->Pause();
  EXPECT_FLOAT_EQ(radio->volume, 0.3f);
  EXPECT_FLOAT_EQ(music->volume, 0.6f);
}

TEST_F(PauseTest, LeavingThePauseMenuEndsPlay) {
  pressPauseButton();
  // The screens and the time scale end up as after a resume. The difference is pauseAvalable,
  // which is now off, so no level counts as in play.
  core()->LeavePauseMenu();
  EXPECT_FALSE(core()->gameOnPause);
  EXPECT_FALSE(core()->pauseAvalable);
  EXPECT_EQ(world->time().timeScale, 1);
  EXPECT_TRUE(playingScreens());
}

TEST_F(PauseTest, DuringAPauseGameTimeCrawlsWhileTheInvulnerabilityRunsOut) {
  auto* cat = world->createObject("Player", nullptr, core()->loadedLevelScene())->addComponent<Player>();
  auto* badge = world->createObject("Badge", nullptr, core()->loadedLevelScene())->addComponent<TurnOffTimer>();
  badge->timer = 0.5f;
  core()->MakePlayerImmortal();
  EXPECT_TRUE(cat->immortal);
  pressPauseButton();

  const double gameTimeBefore = world->time().time;
  // A frame lasts 0.02 s, so 240 frames make 4.8 s, just short of the 5 s limit, and the 15 that
  // follow make 5.1 s. At a scale of 0.001 the same 255 frames add only 0.0051 s of game time.
  frames(240);  // 4.8 s of real time
  EXPECT_TRUE(cat->immortal);
  frames(15);   // past 5 s
  EXPECT_FALSE(cat->immortal) << "the invulnerability counts real time";
  EXPECT_NEAR(world->time().time - gameTimeBefore, 255 * 0.02 * 0.001, 1e-9);
  EXPECT_TRUE(badge->object()->activeSelf()) << "a half-second timer has run for about 5 ms of game time";
}

TEST_F(PauseTest, TheInvulnerabilityRoutineToleratesACatThatIsGone) {
  auto* cat = world->createObject("Player", nullptr, core()->loadedLevelScene())->addComponent<Player>();
  core()->MakePlayerImmortal();
  // The cat goes while the routine is still waiting. The 300 frames make 6 s, enough for the
  // routine to pass its 5 s end without a cat, and the count of 0 shows that it finished.
  world->destroy(cat->object());
  frames(300);
  EXPECT_FALSE(Player::instance);
  EXPECT_EQ(core()->runningRoutines(), 0);
}

TEST_F(PauseTest, TheGuidanceOverlayStopsGameTimeUntilItIsClosed) {
  core()->OpemNoviceGuidanceInterface();
  EXPECT_EQ(store.getInt("FirstEnter"), 1);
  EXPECT_EQ(world->time().timeScale, 0);
  EXPECT_TRUE(shown("Canvas/Guidance"));
  // The count of physics steps is kept as a mark: it must stand still for 50 frames under the
  // overlay and move on after the first frame once the overlay is closed.
  const auto steps = world->time().physicsStepCount;
  frames(50);
  EXPECT_EQ(world->time().physicsStepCount, steps) << "no physics step runs under the overlay";

  get<Button>("Canvas/Guidance/Close")->click();
  EXPECT_EQ(world->time().timeScale, 1);
  EXPECT_FALSE(shown("Canvas/Guidance"));
  frame();
  EXPECT_GT(world->time().physicsStepCount, steps);
}

}  // namespace
}  // namespace qp::game::test
