// The extra-time reward reaches the level countdown itself when no test receiver stands in.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/core/TimerTillLose.h"
#include "game/services/CountdownSeam.h"

namespace qp::game {
namespace {

TEST(CountdownSeam, AddsToTheLevelCountdownAndSaysWhenThereIsNone) {
  setAddCountdownTime({});
  {
    World world;
    auto* countdown = world.createObject("LevelCountdown")->addComponent<TimerTillLose>();
    countdown->ActivateAndSetTimer(12);
    EXPECT_TRUE(addCountdownTime(30));
    EXPECT_FLOAT_EQ(countdown->timeInSeconds, 42);
  }
  EXPECT_FALSE(addCountdownTime(30));  // the countdown went with its world
}

}  // namespace
}  // namespace qp::game
