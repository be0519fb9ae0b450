// The screen switchboard: which panels each operation shows and hides, the advert panel's two
// forms, the win screen's next-level control and the inventory picture table.
#include <gtest/gtest.h>

#include "game_world.h"

namespace qp::game::test {
namespace {

// Drives the interface through its public calls on a freshly loaded menu scene, then reads panel
// visibility back by object path. The fixture loads that menu before each test, so panels changed
// by one test are set up again for the next. Most tests first put the interface into the opposite
// state, such as an open window or a set flag, so that a call which did nothing would fail. The
// two table-driven suites derive from the same fixture and take one row per run.
class Screens : public GameTest {
 protected:
  void SetUp() override { loadMenu(); }
};

struct WinCase {
  int level;
  bool nextShown;
};

class WinScreen : public Screens, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinScreen, ShowsTheNextLevelControlExceptOnTheLastLevel) {
  core()->currentLevel = GetParam().level;
  // The flag is static and the press window is opened on purpose: the last two checks prove
  // something only if both were on before the win screen opened.
  FreeScroller::freeCameraActive = true;
  ui()->pressAction->OpenWindow();
  ui()->WinMenu(true);
  EXPECT_TRUE(shown("Canvas/Win"));
  EXPECT_EQ(shown("Canvas/Win/NextLevel"), GetParam().nextShown);
  EXPECT_FALSE(shownSelf("Canvas/PressWindow"));
  EXPECT_FALSE(FreeScroller::freeCameraActive);
}

// Levels count from 0, so 15 is the sixteenth and last. Level 14 is the boundary case: it still
// has a next level, while 15 has none.
INSTANTIATE_TEST_SUITE_P(Table, WinScreen,
                         ::testing::Values(WinCase{0, true}, WinCase{14, true}, WinCase{15, false}));

TEST_F(Screens, TheNextLevelControlComesBackAfterTheLastLevel) {
  core()->currentLevel = 15;
  ui()->WinMenu(true);
  ui()->WinMenu(false);
  // The level changes while the screen is closed, so opening it must turn the control back on and
  // not only hide it for level 15.
  core()->currentLevel = 3;
  ui()->WinMenu(true);
  EXPECT_TRUE(shown("Canvas/Win/NextLevel"));
}

TEST_F(Screens, TheTimeOverScreenHidesTheJoystickAndClosingItShowsItAgain) {
  ui()->ActivateGameplayMenu();  // the paw button exists once the gameplay interface is shown
  ASSERT_TRUE(PawButton::instance);
  ui()->LoseMenuTimeIsOver(true);
  EXPECT_TRUE(shown("Canvas/LoseTimeOver"));
  EXPECT_FALSE(shownSelf("Canvas/Gameplay/Joystick"));
  ui()->LoseMenuTimeIsOver(false);
  EXPECT_FALSE(shown("Canvas/LoseTimeOver"));
  EXPECT_TRUE(shownSelf("Canvas/Gameplay/Joystick"));
  ui()->LoseMenuTimeIsOver(false);
  EXPECT_TRUE(shownSelf("Canvas/Gameplay/Joystick")) << "closing again leaves it shown";
}

TEST_F(Screens, TheAdvertPanelShowsOneOfItsTwoForms) {
  const std::vector<std::string> revive = {"AdBtn", "AdHomeBtn", "AdRestartBtn", "AdGameOver", "AdTips"};
  ui()->LoseMenuAd(true);
  EXPECT_TRUE(shown("Canvas/LoseAd"));
  for (const auto& n : revive) EXPECT_TRUE(shown("Canvas/LoseAd/" + n)) << n;
  EXPECT_FALSE(shown("Canvas/LoseAd/AdCountDownBtn"));

  // The panel is still open in its revive form here, so this call has to hide those five controls
  // itself as well as show the countdown button.
  ui()->AddTimeMenuAd(true);
  EXPECT_TRUE(shown("Canvas/LoseAd"));
  for (const auto& n : revive) EXPECT_FALSE(shown("Canvas/LoseAd/" + n)) << n;
  EXPECT_TRUE(shown("Canvas/LoseAd/AdCountDownBtn"));

  ui()->LoseMenuAd(false);
  EXPECT_FALSE(shown("Canvas/LoseAd"));
  // The panel is hidden, so this reads the button's own active flag, which stays set under a
  // hidden parent.
  EXPECT_TRUE(shownSelf("Canvas/LoseAd/AdCountDownBtn")) << "closing leaves the form as it was";
}

TEST_F(Screens, OpeningAnEndScreenClosesTheFloatingWindows) {
  // The list deduces one pointer type, so each function in it must keep the same signature. The
  // windows are reopened on each pass, so every function has to close all three by itself.
  for (auto open : {&UIController::LoseMenu, &UIController::LoseMenuTimeIsOver, &UIController::LoseMenuAd,
                    &UIController::AddTimeMenuAd, &UIController::WinMenu}) {
    ui()->pressAction->OpenWindow();
    ui()->progressAction->OpenWindow();
    ui()->componentRequired->OpenWindow();
    (ui()->*open)(true);
    EXPECT_FALSE(shownSelf("Canvas/PressWindow"));
    EXPECT_FALSE(shownSelf("Canvas/ProgressWindow"));
    EXPECT_FALSE(shownSelf("Canvas/RequiredWindow"));
  }
}

TEST_F(Screens, MenuSwitches) {
  ui()->ActivateLevelSelector();
  EXPECT_TRUE(shown("Canvas/LevelSelector"));
  EXPECT_TRUE(shown("Canvas/StartMenu")) << "the selector opens over the start menu";
  ui()->ActivateGameplayMenu();
  EXPECT_FALSE(shown("Canvas/StartMenu"));
  EXPECT_FALSE(shown("Canvas/LevelSelector"));
  EXPECT_TRUE(shown("Canvas/Gameplay"));
  ui()->pressAction->OpenWindow();
  ui()->ActivateMainMenu();
  EXPECT_TRUE(shown("Canvas/StartMenu"));
  EXPECT_FALSE(shown("Canvas/Gameplay"));
  EXPECT_FALSE(shownSelf("Canvas/PressWindow"));
}

TEST_F(Screens, ThePauseMenuReplacesTheGameplayInterfaceAndClosesTheFreeCameraWindow) {
  ui()->ActivateGameplayMenu();
  ui()->FreeCameraWindow(true);
  ui()->OpenPauseMenu();
  EXPECT_TRUE(shown("Canvas/PauseMenu"));
  EXPECT_TRUE(shown("Canvas/BackToGame"));
  EXPECT_FALSE(shown("Canvas/Gameplay"));
  EXPECT_FALSE(shown("Canvas/FreeCameraWindow"));
  ui()->ClosePauseMenu();
  EXPECT_FALSE(shown("Canvas/PauseMenu"));
  EXPECT_TRUE(shown("Canvas/Gameplay"));
  EXPECT_TRUE(shown("Canvas/BackToGame")) << "nothing here hides the back-to-game control again";
}

struct SpriteCase {
  const char* name;
  const char* sprite;
};

class InventorySprites : public Screens, public ::testing::WithParamInterface<SpriteCase> {};

TEST_P(InventorySprites, TheFirstEntryOfTheNameWins) {
  EXPECT_EQ(ui()->GetInventorySprite(GetParam().name), GetParam().sprite);
}

// Lookup is case-sensitive: "Key" finds its picture but "key" does not. Unknown and empty names
// give an empty string.
INSTANTIATE_TEST_SUITE_P(Table, InventorySprites,
                         ::testing::Values(SpriteCase{"Key", "ui/key.svg"}, SpriteCase{"Fish", "ui/fish.svg"},
                                           SpriteCase{"key", ""}, SpriteCase{"Bone", ""}, SpriteCase{"", ""}));

}  // namespace
}  // namespace qp::game::test
