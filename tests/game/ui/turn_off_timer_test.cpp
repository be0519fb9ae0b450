// A timer that hides its object after a time of game time, a thousand times slower in a pause.
#include <gtest/gtest.h>

#include "game/ui/TurnOffTimer.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

class TurnOffTimerTest : public GameTest {
 protected:
  void SetUp() override { timer = world->createObject("Hint")->addComponent<TurnOffTimer>(); }
  bool visible() const { return timer->object()->activeSelf(); }
  TurnOffTimer* timer = nullptr;
};

TEST_F(TurnOffTimerTest, HidesItsObjectTwoSecondsAfterItBecameActive) {
  frames(98);  // 1.96 s
  EXPECT_TRUE(visible());
  frames(3);   // 2.02 s
  EXPECT_FALSE(visible());
}

TEST_F(TurnOffTimerTest, TakesAThousandTimesLongerDuringAPause) {
  world->time().timeScale = 0.001;
  frames(1900, 1.0);  // 1900 s of real time, 1.9 s of game time
  EXPECT_TRUE(visible());
  frames(150, 1.0);
  EXPECT_FALSE(visible());
}

TEST_F(TurnOffTimerTest, AnObjectShownAgainIsHiddenOnItsNextFrame) {
  frames(101);
  ASSERT_FALSE(visible());
  timer->object()->setActive(true);
  frame();
  EXPECT_FALSE(visible());
}

}  // namespace
}  // namespace qp::game::test
