// The slower-game option: play runs at 0.75 while it is on, the pause keeps its own scale and
// play comes back slowed after it, the menus run at 1, and the win screen's note follows it.
#include <gtest/gtest.h>

#include "engine/prefs/Preferences.h"
#include "game/ui/GameSpeed.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

class Speed : public GameTest {
 protected:
  void SetUp() override {
    loadMenu();
    SceneObject* o = world->createObject("GameSpeed");
    speed = o->addComponent<GameSpeed>();
    speed->winNote = Ref<SceneObject>(world->createObject("Note", o));
    speed->toggle = Ref<Toggle>(world->createObject("Switch", o)->addComponent<Toggle>());
  }
  double scale() { return world->time().timeScale; }
  GameSpeed* speed = nullptr;
};

TEST_F(Speed, PlayIsSlowedOnlyWhileTheOptionIsOnAndALevelIsInPlay) {
  CoreController* game = CoreController::instance.get();
  struct Case {
    const char* what;
    bool slower, inPlay, paused;
    double before, after;
  };
  const std::vector<Case> cases = {
      {"off, in play", false, true, false, 1, 1},
      {"on, in play", true, true, false, 1, 0.75},
      {"on, paused", true, true, true, 0.001, 0.001},
      {"on, in the menus", true, false, false, 1, 1},
      {"on, back in the menus from a slowed level", true, false, false, 0.75, 1},
      {"switched off in play", false, true, false, 0.75, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    speed->SetSlower(c.slower);
    game->pauseAvalable = c.inPlay;
    game->gameOnPause = c.paused;
    world->time().timeScale = c.before;
    frame();
    EXPECT_DOUBLE_EQ(scale(), c.after);
    EXPECT_EQ(speed->winNote->activeSelf(), c.slower);
    EXPECT_EQ(speed->toggle->isOn, c.slower);
  }
}

TEST_F(Speed, TheChoiceIsKeptForTheNextRunOfTheGame) {
  EXPECT_FALSE(speed->Slower());
  speed->SetSlower(true);
  newWorld();
  SetUp();
  EXPECT_TRUE(speed->Slower());
  frame();
  EXPECT_TRUE(speed->toggle->isOn) << "the switch shows the stored choice";
}

}  // namespace
}  // namespace qp::game::test
