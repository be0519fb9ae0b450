// A leave or a restart while a level is still on its way in: the load is recorded as it starts,
// so the scene it makes is unloaded (never left under the menus) and a restart or the next level
// loads exactly one copy. Asked before the load has started or while it runs, and asked twice:
// the last request wins.
#include <gtest/gtest.h>

#include "game_world.h"

namespace qp::game::test {
namespace {

enum class Leave { None, Restart, NextLevel, ToSelector, ToStartMenu };
enum class When { BeforeTheLoadStarts, WhileItLoads };

struct LeaveCase {
  const char* name;
  Leave leave;
  When when;
  Leave then;  // a second request a frame later (a second press); None: none
  int scenesAfter;   // level scenes loaded once everything has settled
  int levelAfter;    // currentLevel then
  const char* shownAfter;  // the screen shown then
};

class LeaveDuringLoad : public GameTest, public ::testing::WithParamInterface<LeaveCase> {
 protected:
  void SetUp() override { loadMenu(); }
};

TEST_P(LeaveDuringLoad, LeavesOneCopyOrNone) {
  const LeaveCase& c = GetParam();
  core()->StartGame(3);
  if (c.when == When::WhileItLoads) {
    frame();  // the load starts at the first physics step; its objects come at a later frame
    ASSERT_EQ(levelScenesLoaded(), 0) << "the load has not finished yet";
  }
  auto ask = [&](Leave leave) {
    switch (leave) {
      case Leave::None: break;
      case Leave::Restart: core()->RestartGame(); break;
      case Leave::NextLevel: core()->LoadNextLevel(); break;
      case Leave::ToSelector: core()->BackToLevelSelector(); break;
      case Leave::ToStartMenu: core()->BackToMainScreen(); break;
    }
  };
  ask(c.leave);
  if (c.then != Leave::None) {
    frame();
    ask(c.then);
  }
  ASSERT_TRUE(runUntil([&] { return !SceneManager::of(*world).loadsPending(); }));
  frames(30);  // anything still on its way would have arrived by now
  ASSERT_TRUE(runUntil([&] { return !SceneManager::of(*world).loadsPending(); }));
  frames(5);

  EXPECT_EQ(levelScenesLoaded(), c.scenesAfter);
  EXPECT_EQ(core()->currentLevel, c.levelAfter);
  EXPECT_FALSE(core()->isLevelLoading());
  EXPECT_TRUE(shown(c.shownAfter));
  const bool inPlay = c.scenesAfter == 1;
  EXPECT_EQ(core()->pauseAvalable, inPlay);
  EXPECT_EQ(shown("Canvas/Gameplay"), inPlay);
  if (inPlay) EXPECT_EQ(core()->loadedLevelScene()->buildIndex(), c.levelAfter + 2);

  // The selector starts levels again after a leave.
  if (!inPlay) {
    playLevel(5);
    EXPECT_EQ(levelScenesLoaded(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LeaveDuringLoad,
    ::testing::Values(LeaveCase{"RestartBeforeTheLoad", Leave::Restart, When::BeforeTheLoadStarts, Leave::None, 1, 3, "Canvas/Gameplay"},
                      LeaveCase{"RestartWhileLoading", Leave::Restart, When::WhileItLoads, Leave::None, 1, 3, "Canvas/Gameplay"},
                      LeaveCase{"NextLevelWhileLoading", Leave::NextLevel, When::WhileItLoads, Leave::None, 1, 4, "Canvas/Gameplay"},
                      LeaveCase{"ToTheSelectorBeforeTheLoad", Leave::ToSelector, When::BeforeTheLoadStarts, Leave::None, 0, 3,
                                "Canvas/LevelSelector"},
                      LeaveCase{"ToTheSelectorWhileLoading", Leave::ToSelector, When::WhileItLoads, Leave::None, 0, 3,
                                "Canvas/LevelSelector"},
                      LeaveCase{"ToTheStartMenuWhileLoading", Leave::ToStartMenu, When::WhileItLoads, Leave::None, 0, 3,
                                "Canvas/StartMenu"},
                      LeaveCase{"RestartTwice", Leave::Restart, When::WhileItLoads, Leave::Restart, 1, 3, "Canvas/Gameplay"},
                      LeaveCase{"RestartThenToTheStartMenu", Leave::Restart, When::WhileItLoads, Leave::ToStartMenu, 0, 3,
                                "Canvas/StartMenu"},
                      LeaveCase{"ToTheSelectorThenRestart", Leave::ToSelector, When::WhileItLoads, Leave::Restart, 1, 3,
                                "Canvas/Gameplay"},
                      LeaveCase{"NextLevelTwice", Leave::NextLevel, When::WhileItLoads, Leave::NextLevel, 1, 4,
                                "Canvas/Gameplay"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qp::game::test
