// The old man's anger at broken objects: walking into one (through its trigger), the walk to
// its anger point, the rage, the repair and the count; what does not anger him; and how a
// catch or an immediate end breaks an anger off.
#include <gtest/gtest.h>

#include "ai_world.h"

namespace qp::game::test {
namespace {

// The old man walks from 3 along the kitchen's line to his desk, past a broken vase at 10
// whose anger point is at 11. He rages for one second.
class Anger : public AIWorld {
 protected:
  template <class T = EnemyNPC_AI>
  T* house(float deskX, bool repairable = true) {
    kitchen = room("Kitchen", 0);
    hall = room("Hall", 1);
    doorsBetween(kitchen, hall);
    desk = point(kitchen, "Desk", deskX, 1000);
    vase = brokenThing(kitchen, "Vase", 10, 11, repairable);
    T* ai = resident<T>("Man", kitchen, 3, {desk});
    ai->angerTimer = 1;
    cat(hall, 30);
    build();
    return ai;
  }
  bool angry(EnemyNPC_AI* ai) { return ai->brokenElementDetected; }

  Room *kitchen = nullptr, *hall = nullptr;
  AI_InteractionElement* desk = nullptr;
  Destruction* vase = nullptr;
};

TEST_F(Anger, TheOldManRepairsABrokenObjectCountsAndGoesOnWithHisWay) {
  EnemyNPC_AI* man = house(17);
  Animator* anim = nullptr;
  ASSERT_GT(framesUntil([&] { return angry(man); }), 0);
  anim = animatorOf(man);
  EXPECT_FALSE(man->movementEnable);
  EXPECT_FLOAT_EQ(man->currentSpeed, 0);
  const float detectedAt = x(man);
  EXPECT_NEAR(detectedAt, 9, 0.25) << "his collider met the vase's trigger";
  const int steps = man->movementCount;

  // A cat that walks in now is not seen.
  moveCat(kitchen, 5);
  frames(24);
  EXPECT_FLOAT_EQ(x(man), detectedAt) << "he stands for half a second first";
  ASSERT_GT(framesUntil([&] { return anim->currentStateName() == "Anger"; }), 0);
  EXPECT_NEAR(x(man), 11, 0.05);
  EXPECT_FLOAT_EQ(man->body_y_rotation, 45) << "the object's AI_yRotation";
  EXPECT_TRUE(vase->broken);

  ASSERT_GT(framesUntil([&] { return !angry(man); }), 40);
  EXPECT_FALSE(catFate()->catcher) << "no catch during the anger";
  EXPECT_EQ(man->angerCount, 1);
  EXPECT_EQ(man->AngerCount(), 1);
  EXPECT_FALSE(vase->broken);
  EXPECT_FALSE(vase->alreadyDetected) << "the repair clears it";
  EXPECT_TRUE(vase->clearElement->activeSelf());
  EXPECT_FALSE(vase->brokenElement->activeSelf());
  EXPECT_TRUE(man->movementEnable);
  EXPECT_TRUE(anim->GetTrigger("return"));
  EXPECT_EQ(man->movementCount, steps) << "the desk is 6 away: he walks on";

  // He watches again: the cat in his room is caught half a second later.
  EXPECT_GT(framesUntil([&] { return catFate()->catcher.alive(); }, 40), 20);
}

TEST_F(Anger, TheRageAndTheRepairPlayTheirSounds) {
  EnemyNPC_AI* man = house(17);
  man->object()->addComponent<AudioSource>();
  man->angerSound = "sounds/angry.ogg";
  vase->repairSound = "sounds/repair.ogg";
  ASSERT_GT(framesUntil([&] { return animatorOf(man)->currentStateName() == "Anger"; }), 0);
  EXPECT_EQ(lastClip(), "sounds/angry.ogg") << "on his own source as the rage starts";
  ASSERT_GT(framesUntil([&] { return !vase->broken; }), 0);
  EXPECT_EQ(lastClip(), "sounds/repair.ogg") << "on the vase's source as it is repaired";
}

TEST_F(Anger, WithHisSpotNearHeActsAtOnceWhereHeStands) {
  EnemyNPC_AI* man = house(12);
  ASSERT_GT(framesUntil([&] { return angry(man); }), 0);
  ASSERT_GT(framesUntil([&] { return !angry(man); }), 0);
  EXPECT_EQ(man->doorsCount, -1);
  EXPECT_EQ(man->movementCount, 3);
  frame();
  EXPECT_EQ(man->currentElement.get(), desk);
  EXPECT_NEAR(x(man), 11, 0.05) << "at the anger point, not at the desk";
}

TEST_F(Anger, AnObjectThatCannotBeRepairedStaysBrokenAndNeverAngersAgain) {
  EnemyNPC_AI* man = house(17, false);
  ASSERT_GT(framesUntil([&] { return angry(man); }), 0);
  ASSERT_GT(framesUntil([&] { return animatorOf(man)->currentStateName() == "Anger_Loop"; }), 0);
  ASSERT_GT(framesUntil([&] { return !angry(man); }), 0);
  EXPECT_EQ(man->angerCount, 1);
  EXPECT_TRUE(vase->broken);
  EXPECT_TRUE(vase->alreadyDetected);
  man->BrokenElementDetected(vase);
  EXPECT_FALSE(angry(man));
  EXPECT_TRUE(man->movementEnable);
}

TEST_F(Anger, TheDogIgnoresBrokenObjects) {
  Dog_AI* dog = house<Dog_AI>(17);
  ASSERT_GT(framesUntil([&] { return dog->movementCount == 3; }), 0);
  EXPECT_EQ(dog->angerCount, 0);
  EXPECT_FALSE(angry(dog));
  EXPECT_TRUE(vase->broken);
  EXPECT_FALSE(vase->alreadyDetected);
}

TEST_F(Anger, ACatchDuringAnAngerAbandonsItAndTheObjectCanAngerHimAgain) {
  EnemyNPC_AI* man = house(17);
  ASSERT_GT(framesUntil([&] { return animatorOf(man)->currentStateName() == "Anger"; }), 0);
  moveCat(kitchen, 5);
  catMovement()->UseStealthAbility(true);
  catFate()->Lose(man);
  EXPECT_FALSE(angry(man));
  EXPECT_EQ(man->runningRoutines(), 1) << "only the attack";
  ASSERT_GT(framesUntil([&] { return ui()->loseMenuAd->activeSelf(); }), 0);
  EXPECT_EQ(man->angerCount, 0);
  EXPECT_TRUE(vase->broken);
  EXPECT_FALSE(vase->alreadyDetected);

  world->time().timeScale = 1;
  catFate()->catcher = nullptr;
  man->BrokenElementDetected(vase);
  EXPECT_TRUE(angry(man));
  EXPECT_FALSE(man->movementEnable);
}

TEST_F(Anger, EndingTheActionImmediatelyBreaksTheAngerOff) {
  EnemyNPC_AI* man = house(17);
  ASSERT_GT(framesUntil([&] { return animatorOf(man)->currentStateName() == "Anger"; }), 0);
  man->EndInteractionImmidiadly();
  EXPECT_FALSE(angry(man));
  EXPECT_EQ(man->runningRoutines(), 0);
  EXPECT_EQ(animatorOf(man)->currentStateName(), "Movement_Normal");
  EXPECT_FALSE(man->imSleep);
  man->SetNextAction(true);  // as the level script goes on after it
  ASSERT_GT(framesUntil([&] { return man->currentElement.alive(); }), 0);
  EXPECT_EQ(man->angerCount, 0);
  EXPECT_TRUE(vase->broken);
}

}  // namespace
}  // namespace qp::game::test
