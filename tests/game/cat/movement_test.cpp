// The cat's movement step: bounds applied at the start of a step, the "Blockator" stop, the step
// after a room change, smoothing and heading, and the catch operations.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "house_world.h"

namespace qp::game::test {
namespace {

class Movement : public HouseTest {
 protected:
  float yaw() { return at("Player/Body")->localEulerAngles().y; }
};

TEST_F(Movement, AtABoundTheCatEndsEachStepBeyondItAndSettlesOnItWhenReleased) {
  const float bound = room("RoomA")->X_dimention.x;  // -9, the left wall
  placeCat({bound + 0.05f, -2, 0});
  steer(-1);
  for (int i = 0; i < 60; ++i) {
    const float before = catAt().x;
    const float moveBefore = cat()->move.x;
    frame();
    const float expectedMove = moveBefore + (-1 - moveBefore) * 0.2f;
    // The clamp holds the start of the step; this step's motion is added after it.
    EXPECT_FLOAT_EQ(catAt().x, std::max(before, bound) + expectedMove * 3 * 0.02f) << "step " << i;
  }
  EXPECT_LT(catAt().x, bound) << "a step's motion beyond the bound";
  steer(0);
  frames(200);
  EXPECT_EQ(catAt().x, bound) << "settles exactly on the bound";
  EXPECT_NEAR(yaw(), 180, 0.01f) << "still facing left";
}

TEST_F(Movement, BlockatorCloserThanThreeSteeringLengthsStopsTheCatWithoutSliding) {
  cat()->SetStartRoom(room("RoomB"));
  placeCat({-1.2f, -2, 0});
  steer(1, 1);
  frames(50);
  // The first step's steering is short enough to move a little; then the chair is in reach.
  const Vec3 stopped = catAt();
  EXPECT_LT(stopped.x, -1.15f);
  EXPECT_LT(stopped.y, -1.95f);
  frames(50);
  EXPECT_EQ(catAt().x, stopped.x);
  EXPECT_EQ(catAt().y, stopped.y);
  // Steering away is free.
  steer(-1, 0);
  frames(20);
  EXPECT_LT(catAt().x, stopped.x - 0.2f);
}

TEST_F(Movement, TheStepAfterARoomChangeOnlyReappliesTheArrivalPosition) {
  steer(-1);
  frames(10);
  Door* arrival = door("RoomB/ToA");
  cat()->SetNewRoomThrowDoor(room("RoomB"), arrival);
  EXPECT_EQ(cat()->currentRoom.get(), room("RoomB"));
  EXPECT_EQ(cat()->prevRoom.get(), room("RoomA"));
  EXPECT_EQ(cat()->lastDoor.get(), arrival);
  EXPECT_FLOAT_EQ(cat()->minMaxX.x, -3);
  const Vec3 spawn = at("RoomB/ToA/Spawn")->position();
  frame();
  EXPECT_EQ(catAt().x, spawn.x) << "steered, yet not moved";
  EXPECT_FALSE(cat()->bugFixRequired);
  frame();
  EXPECT_LT(catAt().x, spawn.x);
}

TEST_F(Movement, StoppedCatStandsStillButIsStillPulledIntoItsRoom) {
  cat()->MakePlayerStop(true);
  steer(1);
  placeCat({-20, -2, 0});
  frames(3);
  EXPECT_FLOAT_EQ(catAt().x, -9);
  EXPECT_EQ(cat()->move.x, 0);
  EXPECT_FLOAT_EQ(cat()->animSpeed, 0);
}

TEST_F(Movement, HeadingFollowsTheSmoothedSteeringInEachDirection) {
  struct Case {
    float x, y, yaw;
  };
  for (Case c : {Case{1, 0, 0}, Case{-1, 0, 180}, Case{0, 1, 270}, Case{0, -1, 90}}) {
    placeCat({-6, -2, 0});
    steer(c.x, c.y);
    frames(5);
    EXPECT_NEAR(yaw(), c.yaw, 0.01f) << c.x << "," << c.y;
    steer(0, 0);
    frames(400);  // the steering decays to nothing; the heading stays
    EXPECT_NEAR(yaw(), c.yaw, 0.01f) << c.x << "," << c.y;
  }
}

TEST_F(Movement, FrozenCatHasNoControlStepAtAll) {
  fate()->stopAllActions = true;
  placeCat({-20, -2, 0});
  steer(1);
  frames(3);
  EXPECT_EQ(catAt().x, -20) << "no steering and no clamp";
}

TEST_F(Movement, GreenMileWalksTheCatToThePointAndFacesTheExecutorWithinOneUnit) {
  SceneObject* man = world->createObject("OldMan");
  auto* enemy = man->addComponent<EnemyNPC_AI>();
  man->setPosition({-9, -2, 0});
  SceneObject* spot = world->createObject("Spot");
  spot->setPosition({-5, -2, 0});
  placeCat({-8, -2, 0});
  fate()->stopAllActions = true;  // as during a catch: no control step
  cat()->GreenMile(spot, enemy);
  EXPECT_FLOAT_EQ(catAt().x, -8 + 3 * 0.02f);
  EXPECT_NEAR(yaw(), 0, 0.01f) << "towards the spot on the right";
  // Exactly one unit away: turned to the executor on the left instead.
  placeCat({-6, -2, 0});
  cat()->GreenMile(spot, enemy);
  EXPECT_EQ(catAt().x, -6);
  EXPECT_NEAR(yaw(), 180, 0.01f);
}

TEST_F(Movement, OneShotAndCatchAnimationsPlayTheirStates) {
  Animator* anim = cat()->anim.get();
  ASSERT_NE(anim, nullptr);
  EnemyNPC_AI* enemy = enemyIn("RoomA");
  struct Case {
    float attackTimer;
    const char* state;
  };
  for (Case c : {Case{4, "Cat_Attacked_OldMan"}, Case{3.9f, "Cat_Attacked_Dog"}, Case{6, "Cat_Attacked_OldMan"}}) {
    enemy->catAttackTimer = c.attackTimer;
    cat()->Execution(enemy);
    EXPECT_EQ(anim->currentStateName(), c.state) << c.attackTimer;
  }
  cat()->CatchReaction(enemy);
  EXPECT_EQ(anim->currentStateName(), "Fear");
  EXPECT_TRUE(fate()->stopAllActions);
  cat()->Idle();
  EXPECT_EQ(anim->currentStateName(), "Idle");
  fate()->stopAllActions = false;
  cat()->InteractionAnimations("Door");
  frame();
  EXPECT_EQ(anim->currentStateName(), "Door") << "through the trigger";
  cat()->InteractionAnimations("Paw");
  EXPECT_EQ(anim->currentStateName(), "Paw");
  cat()->InteractionAnimations("Nothing");
  EXPECT_EQ(anim->currentStateName(), "Paw");
}

TEST_F(Movement, MoveToPrevRoomSendsTheCatBackThroughItsDoorWhenAnEnemyStartedInItsRoom) {
  cat()->SetNewRoomThrowDoor(room("RoomB"), door("RoomB/ToA"));
  enemyIn("RoomB");  // no lastDoor: it began in this room
  ASSERT_TRUE(fate()->EnemiesInPlayerRoom());
  cat()->MoveToPrevRoom();
  EXPECT_EQ(cat()->currentRoom.get(), room("RoomA"));
  EXPECT_EQ(catAt().x, at("RoomA/ToB/Spawn")->position().x);
  EXPECT_TRUE(logged("OldMan MoveToPrevRoom(): False"));
}

}  // namespace
}  // namespace qp::game::test
