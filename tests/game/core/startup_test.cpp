// The game controller's creation and start-up in the menu scene: the first-run keys, the
// privacy toggle, the frame rate and the stored progress.
#include <gtest/gtest.h>

#include "game/core/DataDeleter.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

// Each test prepares `store` first and then calls loadMenu(), since the start-up decides from the
// keys it finds there.
class StartUp : public GameTest {
 protected:
  // Looked up afresh on each call, so it also finds the right toggle after newWorld().
  Toggle* privacyToggle() { return get<Toggle>("Canvas/StartMenu/Toggle"); }
};

// The first two settings describe the store before the start, the last two what must hold
// afterwards.
struct FirstRunCase {
  const char* name;
  bool installed;      // "is_game_installed" present before the start
  int toggleSelected;  // -1: key absent
  bool toggleOn;       // the privacy toggle after the start
  int keyAfter;        // "toggle_selected" after the start
};

class FirstRunKeys : public StartUp, public ::testing::WithParamInterface<FirstRunCase> {};

TEST_P(FirstRunKeys, SetTheToggleBeforeTheStartMenuIsSeen) {
  const FirstRunCase& c = GetParam();
  if (c.installed) store.setInt("is_game_installed", 1);
  // With -1 the key is left out altogether, which is a different case from a stored 0.
  if (c.toggleSelected >= 0) store.setInt("toggle_selected", c.toggleSelected);
  loadMenu();

  EXPECT_EQ(store.getInt("is_game_installed"), 1);
  // Asked separately because keyAfter is 0 in four of the five cases, and a written 0 must be told
  // apart from a missing key.
  ASSERT_TRUE(store.hasKey("toggle_selected"));
  EXPECT_EQ(store.getInt("toggle_selected"), c.keyAfter);
  EXPECT_EQ(core()->privacyPolicyToggle.get(), privacyToggle());
  EXPECT_EQ(privacyToggle()->isOn, c.toggleOn);
}

// The second and third cases both start with a stored 1; only the installed key decides whether it
// is reset to 0 or kept. In the last case a missing choice counts as off and is written as 0. The
// names become part of the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstRunKeys,
    ::testing::Values(FirstRunCase{"FreshInstall", false, -1, false, 0},
                      // A first run starts the privacy choice afresh even if a value was left behind.
                      FirstRunCase{"FirstRunWithLeftoverToggle", false, 1, false, 0},
                      FirstRunCase{"LaterStartToggleOn", true, 1, true, 1},
                      FirstRunCase{"LaterStartToggleOff", true, 0, false, 0},
                      FirstRunCase{"LaterStartWithoutToggleKey", true, -1, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUp, FreshInstallStoresTheStartingRecordAndLogsTheFirstRun) {
  loadMenu(/*logStartUp=*/true);
  EXPECT_EQ(store.getString("GameData"), R"({"levelProgress":0,"volumeAll":100,"music":100})");
  EXPECT_EQ(core()->savedLevelValue(), 0);
  EXPECT_TRUE(logged("is_game_installed"));
  // The two start-up messages exclude each other; the next test checks the opposite pair.
  EXPECT_FALSE(logged("no_first_open"));
  EXPECT_TRUE(logged("(12.00, 34.00)")) << "the privacy toggle's place is logged";
  EXPECT_EQ(core()->privacyToggleStartPosition(), (Vec3{12, 34, 0}));
}

TEST_F(StartUp, ALaterStartLogsThatItIsNotTheFirst) {
  store.setInt("is_game_installed", 1);
  store.setInt("toggle_selected", 1);
  loadMenu(/*logStartUp=*/true);
  EXPECT_TRUE(logged("no_first_open"));
  EXPECT_TRUE(logged("exist PREFS_KEY"));
  EXPECT_FALSE(logged("is_game_installed"));
}

TEST_F(StartUp, SetsTheFrameRateReadsTheProgressAndSwitchesTheLogOff) {
  store.setString("GameData", R"({"levelProgress":7,"volumeAll":100,"music":100})");
  loadMenu();
  EXPECT_EQ(Application::global().targetFrameRate(), 300);
  EXPECT_EQ(core()->savedLevelValue(), 7);
  EXPECT_FALSE(Log::global().enabled());
  // The count is taken first and compared as a difference, because lines may already have been
  // dropped during start-up.
  const auto dropped = Log::global().droppedLines();
  SaveSystem::instance->SavePlayerData();
  EXPECT_EQ(Log::global().droppedLines(), dropped + 1) << "lines are still written, and dropped";
}

TEST_F(StartUp, AfterTheStoreIsWipedTheNextStartIsAFirstRunAgain) {
  store.setInt("is_game_installed", 1);
  store.setInt("toggle_selected", 1);
  world->createObject("Wipe")->addComponent<DataDeleter>();
  frame();
  ASSERT_TRUE(store.keys().empty());

  // The wiped store carries over into the new world. The toggle was stored as 1 before, so a 0
  // afterwards shows that the first-run path was taken.
  newWorld();
  loadMenu();
  EXPECT_EQ(store.getInt("toggle_selected"), 0);
  EXPECT_FALSE(privacyToggle()->isOn);
  EXPECT_EQ(store.getInt("is_game_installed"), 1);
}

TEST_F(StartUp, TheNewGameControlOpensTheLevelSelector) {
  loadMenu();
  get<Button>("Canvas/StartMenu/NewGame")->click();
  EXPECT_TRUE(shown("Canvas/LevelSelector"));
  EXPECT_FALSE(shown("Canvas/Gameplay"));
}

TEST_F(StartUp, ExitQuitsTheApplication) {
  loadMenu();
  get<Button>("Canvas/StartMenu/Exit")->click();
  // Quitting shows as a recorded request, so the test process carries on and can check it.
  EXPECT_TRUE(Application::global().quitRequested());
}

}  // namespace
}  // namespace qp::game::test
