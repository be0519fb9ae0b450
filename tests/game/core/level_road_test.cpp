// The road of a level: starting it from the selector, loading its scene on top of the menu,
// recording progress on a win, and leaving or reloading it from the end screens.
#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"
#include "engine/ui/Joystick.h"
#include "game/world/InventoryElement.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

// Takes levels through their whole course on top of the menu scene: a test starts one by a button
// or a call on core(), runs frames until the load is over, then checks the scenes loaded, the
// current level, the screens and the stored progress. Loads and unloads need frames to happen, so
// a check made straight after a call sees only what the call does at once, and later checks wait
// with runUntil or waitForLevelInPlay. Level numbers count from 0, and a level's scene has build
// index level + 2. The table suites put the first level, the last one and the edge of the player's
// progress through the same steps.
class LevelRoad : public GameTest {
 protected:
  void SetUp() override { loadMenu(); }
  // Gives -1 when no level scene is loaded, so a comparison fails with a readable value instead of
  // reading through a null scene.
  int loadedBuildIndex() {
    Scene* s = core()->loadedLevelScene();
    return s ? s->buildIndex() : -1;
  }
  std::string firstGoalLabel() { return get<Text>("Canvas/Gameplay/Goals/Goal0/Label")->text; }
  // Carries an item of the level so that the bar has a slot.
  void carrySomething() {
    // The item is made in the loaded level scene, so a level must be in play before this is
    // called.
    auto* item = world->createObject("Fish", nullptr, core()->loadedLevelScene())->addComponent<InventoryElement>();
    item->objName = "Fish";
    inventory()->AddElementToInventory(item);
    ASSERT_EQ(inventory()->inventory_ui.size(), 1u);
  }
};

// One level under its three numberings: the index counts from 0, the scenes are shifted by 2 and
// the goal lists count from 1. Level 15 therefore has build index 17 and goal list 16.
struct LevelNumbers {
  int level;
  int buildIndex;
  int goalsNumber;
};

class StartingALevel : public LevelRoad, public ::testing::WithParamInterface<LevelNumbers> {};

TEST_P(StartingALevel, LoadsItsSceneAndStartsItsGoals) {
  const LevelNumbers& c = GetParam();
  get<Button>("Canvas/StartMenu/NewGame")->click();
  playLevel(c.level);

  EXPECT_EQ(loadedBuildIndex(), c.buildIndex);
  EXPECT_NE(world->find("Level" + std::to_string(c.level)), nullptr);
  EXPECT_EQ(core()->currentLevel, c.level);
  ASSERT_NE(goals()->currentLevel(), nullptr);
  // For level 15 goalsNumber is 16, so the list at position 15 is expected, and it carries
  // levelNumber 115. The added 100 keeps the list's own number distinct from the level index.
  EXPECT_EQ(goals()->currentLevel()->levelNumber, 100 + c.goalsNumber - 1) << "the goal list at position number - 1";
  EXPECT_EQ(firstGoalLabel(), goalText(c.goalsNumber - 1, 1));
  EXPECT_TRUE(shown("Canvas/Gameplay"));
  EXPECT_FALSE(shown("Canvas/StartMenu"));
  EXPECT_FALSE(shown("Canvas/LevelSelector"));
  EXPECT_TRUE(core()->pauseAvalable);
  EXPECT_FALSE(core()->gameOnPause);
  EXPECT_EQ(levelScenesLoaded(), 1);
}

INSTANTIATE_TEST_SUITE_P(FirstAndLast, StartingALevel,
                         ::testing::Values(LevelNumbers{0, 2, 1}, LevelNumbers{15, 17, 16}));

TEST_F(LevelRoad, TheSelectorHidesBeforeTheLoadAndTheGameplayShowsAfterIt) {
  get<Button>("Canvas/StartMenu/NewGame")->click();
  // The selector's buttons count from 1 while StartGame counts from 0, so Level4 starts level 3,
  // whose scene has build index 5.
  get<Button>("Canvas/LevelSelector/Level4")->click();  // StartGame(3)
  EXPECT_TRUE(core()->isLevelLoading());
  EXPECT_TRUE(shown("Canvas/LevelSelector")) << "nothing changes before the next physics step";
  frame();
  EXPECT_FALSE(shown("Canvas/LevelSelector"));
  EXPECT_FALSE(shown("Canvas/StartMenu"));
  EXPECT_FALSE(shown("Canvas/Gameplay")) << "the gameplay interface waits for the scene";
  ASSERT_TRUE(runUntil([&] { return !core()->isLevelLoading(); }));
  EXPECT_TRUE(shown("Canvas/Gameplay"));
  EXPECT_EQ(loadedBuildIndex(), 5);
}

TEST_F(LevelRoad, ASecondStartWhileTheFirstIsLoadingIsIgnored) {
  core()->StartGame(3);
  core()->StartGame(5);
  ASSERT_TRUE(runUntil([&] { return !core()->isLevelLoading(); }));
  // The extra frames give a second load time to turn up. Without them the single scene counted
  // below could just mean that level 5 had not arrived yet.
  frames(20);
  EXPECT_EQ(core()->currentLevel, 3);
  EXPECT_EQ(levelScenesLoaded(), 1);
  EXPECT_EQ(world->find("Level5"), nullptr);
}

TEST_F(LevelRoad, StartingStopsTheMenuMusicAndPlaysTheStartSound) {
  auto* music = get<AudioSource>("MenuMusic");
  ASSERT_TRUE(music->isPlaying());
  // No frame runs after this call, so the checks below hold only if the music stops and the sound
  // starts inside StartGame itself.
  core()->StartGame(0);
  EXPECT_FALSE(music->isPlaying());
  auto* own = get<AudioSource>("GameController");
  EXPECT_EQ(own->clip, "sounds/new_level.wav");
  EXPECT_TRUE(own->isPlaying());
}

TEST_F(LevelRoad, TheLevelStartsWithTheJoystickAtRest) {
  // The gameplay interface (and with it the paw button) exists once it has been shown.
  ui()->ActivateGameplayMenu();
  auto* joystick = get<Joystick>("Canvas/Gameplay/Joystick");
  // Moves the handle off centre by hand, so that the zero position checked after the start can
  // only come from a reset.
  at("Canvas/Gameplay/Joystick/Handle")->setLocalPosition({30, 40, 0});
  playLevel(2);
  EXPECT_EQ(at("Canvas/Gameplay/Joystick/Handle")->localPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(joystick->Horizontal(), 0);
  EXPECT_EQ(joystick->Vertical(), 0);
}

// ---------------------------------------------------------------- progress

struct WinCase {
  int progress;  // stored before the level
  int level;     // level index won
  int stored;    // stored after the win; -1: the record is not written
};

// Builds on GameTest and not on LevelRoad, whose SetUp would load the menu before the test could
// put its progress into the store.
class WinningALevel : public GameTest, public ::testing::WithParamInterface<WinCase> {};

// Winning level 3 with progress 3 stores 4, and winning level 1 with progress 4 writes nothing. At
// the last level, 15, the record is written again but stays at 15, so progress never points past
// the last level.
TEST_P(WinningALevel, MovesProgressOnlyAtTheFrontier) {
  const WinCase& c = GetParam();
  // The record is compared as text, so the order of the keys and the absence of spaces matter here
  // as well as the values.
  const std::string before =
      R"({"levelProgress":)" + std::to_string(c.progress) + R"(,"volumeAll":100,"music":100})";
  store.setString("GameData", before);
  loadMenu();
  playLevel(c.level);
  store.setString("GameData", "untouched");  // shows whether the record is written at all

  core()->LevelComplete();
  EXPECT_FALSE(core()->pauseAvalable);
  if (c.stored < 0) {
    EXPECT_EQ(store.getString("GameData"), "untouched");
    // The store holds "untouched" by now, so this value comes from what the save system keeps in
    // memory.
    EXPECT_EQ(SaveSystem::instance->Level(), c.progress);
  } else {
    EXPECT_EQ(store.getString("GameData"),
              R"({"levelProgress":)" + std::to_string(c.stored) + R"(,"volumeAll":100,"music":100})");
    EXPECT_EQ(SaveSystem::instance->Level(), c.stored);
    EXPECT_EQ(core()->savedLevelValue(), c.stored);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, WinningALevel,
                         ::testing::Values(WinCase{3, 3, 4}, WinCase{4, 1, -1}, WinCase{15, 15, 15}, WinCase{0, 0, 1}));

TEST_F(LevelRoad, TwoWinsAtTheFrontierUnlockTwoLevels) {
  playLevel(0);
  core()->LevelComplete();
  // The second win counts only because level 1 has become the frontier: the first win moves
  // progress from 0 to 1, the second from 1 to 2.
  core()->LoadNextLevel();
  waitForLevelInPlay();
  EXPECT_EQ(core()->currentLevel, 1);
  core()->LevelComplete();
  EXPECT_EQ(SaveSystem::instance->Level(), 2);
}

// ---------------------------------------------------------------- leaving and reloading

struct NextCase {
  int from;
  int to;
};

class NextLevel : public LevelRoad, public ::testing::WithParamInterface<NextCase> {};

// From level 3 the next is 4, with build index 6. From level 15 the target is 15 again, so the
// last level is reloaded, and one level scene must still be left at the end.
TEST_P(NextLevel, UnloadsAndLoadsTheFollowingLevelButNotPastTheLast) {
  playLevel(GetParam().from);
  core()->LevelComplete();
  ui()->WinMenu(true);
  core()->LoadNextLevel();  // at the last level the win screen hides this control; the operation still works
  EXPECT_FALSE(shown("Canvas/Win"));
  waitForLevelInPlay();
  EXPECT_EQ(core()->currentLevel, GetParam().to);
  EXPECT_EQ(loadedBuildIndex(), GetParam().to + 2);
  EXPECT_EQ(levelScenesLoaded(), 1);
  EXPECT_NE(world->find("Level" + std::to_string(GetParam().to)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, NextLevel, ::testing::Values(NextCase{3, 4}, NextCase{14, 15}, NextCase{15, 15}));

TEST_F(LevelRoad, TheWinScreensNextLevelControlLoadsTheNextLevel) {
  playLevel(6);
  core()->LevelComplete();
  ui()->WinMenu(true);
  get<Button>("Canvas/Win/NextLevel")->click();
  waitForLevelInPlay();
  EXPECT_EQ(core()->currentLevel, 7);
}

TEST_F(LevelRoad, RestartFromThePauseRunsTimeNormallyBeforeTheReload) {
  playLevel(4);
  carrySomething();
  // Pause() acts on this toggle: off means pause, on means resume. Clearing it first makes sure
  // the next call pauses.
  core()->pauseRequired = false;
  core()->Pause();
  ASSERT_EQ(world->time().timeScale, 0.001);

  get<Button>("Canvas/PauseMenu/Restart")->click();
  EXPECT_EQ(world->time().timeScale, 1) << "at once, not after the reload";
  EXPECT_FALSE(core()->pauseAvalable);
  EXPECT_FALSE(core()->gameOnPause);
  EXPECT_FALSE(shown("Canvas/PauseMenu"));
  EXPECT_TRUE(inventory()->inventory.empty());
  EXPECT_TRUE(shown("Canvas/Gameplay/InventoryContent/FirstHidden"));

  // The old level scene is gone before the new one is loaded.
  int mostLevelScenes = 0;
  // The count is taken each time the condition is tested, so two copies loaded together for a
  // moment would raise the maximum to 2. pauseAvalable was cleared by the restart and turns true
  // once the new level is in play, which ends the wait.
  ASSERT_TRUE(runUntil([&] {
    mostLevelScenes = std::max(mostLevelScenes, levelScenesLoaded());
    return core()->pauseAvalable;
  }));
  EXPECT_EQ(mostLevelScenes, 1);
  EXPECT_EQ(core()->currentLevel, 4);
  EXPECT_EQ(loadedBuildIndex(), 6);
  EXPECT_TRUE(shown("Canvas/Gameplay"));
}

TEST_F(LevelRoad, BackToTheSelectorShowsItOnlyAfterTheUnload) {
  playLevel(2);
  carrySomething();
  core()->pauseRequired = false;
  core()->Pause();
  // The click resumes time, empties the bar and starts the music at once, while the selector waits
  // until the level scene is gone. The checks before runUntil cover the first part, those after it
  // the second.
  get<Button>("Canvas/PauseMenu/Levels")->click();
  EXPECT_TRUE(get<AudioSource>("MenuMusic")->isPlaying()) << "the menu music starts at once";
  EXPECT_EQ(world->time().timeScale, 1);
  EXPECT_TRUE(inventory()->inventory_ui.empty());
  EXPECT_FALSE(shown("Canvas/LevelSelector"));
  ASSERT_TRUE(runUntil([&] { return shown("Canvas/LevelSelector"); }));
  EXPECT_EQ(levelScenesLoaded(), 0);
  EXPECT_EQ(world->find("Level2"), nullptr);
  EXPECT_FALSE(shown("Canvas/Gameplay"));
  EXPECT_FALSE(core()->pauseAvalable);
}

TEST_F(LevelRoad, BackToTheStartMenuShowsItAfterTheUnloadWithTheMusic) {
  playLevel(2);
  ui()->LoseMenuTimeIsOver(true);
  // The end screen closes within the call, but the start menu and its music both come after the
  // unload, unlike the way back to the selector, where the music starts at once.
  core()->BackToMainScreen();
  EXPECT_FALSE(shown("Canvas/LoseTimeOver"));
  EXPECT_FALSE(get<AudioSource>("MenuMusic")->isPlaying()) << "the music waits for the unload here";
  ASSERT_TRUE(runUntil([&] { return shown("Canvas/StartMenu"); }));
  EXPECT_TRUE(get<AudioSource>("MenuMusic")->isPlaying());
  EXPECT_EQ(levelScenesLoaded(), 0);
  EXPECT_FALSE(shown("Canvas/Gameplay"));
  EXPECT_FALSE(shown("Canvas/LevelSelector"));
}

TEST_F(LevelRoad, CloseStuffClosesTheWindowsAndEndScreens) {
  playLevel(1);
  ui()->pressAction->OpenWindow();
  ui()->progressAction->OpenWindow();
  ui()->componentRequired->OpenWindow();
  ui()->FreeCameraWindow(true);
  ui()->LoseMenu(true);
  ui()->LoseMenuTimeIsOver(true);
  ui()->LoseMenuAd(true);
  ui()->WinMenu(true);
  // This flag is static, so it belongs to no world or scene. It is set by hand to show that
  // CloseStuff clears it.
  FreeScroller::freeCameraActive = true;

  core()->CloseStuff();
  for (const char* p : {"Canvas/PressWindow", "Canvas/ProgressWindow", "Canvas/RequiredWindow", "Canvas/FreeCameraWindow",
                        "Canvas/Lose", "Canvas/LoseTimeOver", "Canvas/LoseAd", "Canvas/Win", "Canvas/Gameplay/Paw/Anger"})
    EXPECT_FALSE(shownSelf(p)) << p;
  EXPECT_TRUE(shown("Canvas/Gameplay/Joystick"));
  EXPECT_FALSE(FreeScroller::freeCameraActive);
}

TEST_F(LevelRoad, TheStartMenuControlEmptiesTheInventoryWithoutSwitchingScreens) {
  playLevel(1);
  carrySomething();
  // Only the inventory changes: the level scene stays loaded and the gameplay screen stays up.
  core()->StartMenu();
  EXPECT_TRUE(inventory()->inventory.empty());
  EXPECT_TRUE(shown("Canvas/Gameplay"));
  EXPECT_EQ(levelScenesLoaded(), 1);
}

}  // namespace
}  // namespace qp::game::test
