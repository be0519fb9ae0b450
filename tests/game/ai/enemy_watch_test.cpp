// The enemy's watch for the cat: the grace time, what keeps a resident from watching, the catch
// with its attack sequence and revive offer, freezing the other enemies, and sending enemies
// back through their doors after a revive.
#include <gtest/gtest.h>

#include "ai_world.h"

namespace qp::game::test {
namespace {

// The kitchen (0) and the hall (1) joined by a door pair; the old man reads in the kitchen at
// 10, the cat waits in the hall at 30.
class Watch : public AIWorld {
 protected:
  // Gives each test the default house, already built, with the man reading. A test that needs
  // another layout calls restart() and then house(false), which replaces this world and reassigns
  // the member pointers.
  void SetUp() override {
    AIWorld::SetUp();
    house();
  }
  // With `catchSoon` the house is built and run until the man has begun to read. Without it
  // everything stays in `pending`, so the caller can still add points or change fields before
  // calling build() itself.
  void house(bool catchSoon = true) {
    kitchen = room("Kitchen", 0);
    hall = room("Hall", 1);
    // The wall is at x = 20: the kitchen's door spawns at 19, the hall's at 21. The door in the
    // left room comes first in the pair.
    std::tie(kitchenToHall, hallToKitchen) = doorsBetween(kitchen, hall);
    // 1000 seconds is far beyond the 2000 frames (40 s) framesUntil allows by default, so the
    // reading does not run out by itself during a wait.
    read = point(kitchen, "Read", 10, 1000);
    man = resident("Man", kitchen, 10, {read});
    man->catAttackTimer = 1;
    cat(hall, 30);
    if (catchSoon) {
      build();
      ASSERT_GT(framesUntil([&] { return man->currentElement.alive(); }), 0);
    }
  }
  bool caught() { return catFate()->catcher.alive(); }
  // Returns 0 if the cat is caught already and -1 if it is not caught in time, so a check for more
  // than 0 rejects both.
  int framesUntilCaught(int maxFrames = 200) {
    return framesUntil([&] { return caught(); }, maxFrames);
  }

  Room *kitchen = nullptr, *hall = nullptr;
  Door *kitchenToHall = nullptr, *hallToKitchen = nullptr;
  AI_InteractionElement* read = nullptr;
  EnemyNPC_AI* man = nullptr;
};

TEST_F(Watch, TheCatIsCaughtAfterHalfASecondInView) {
  moveCat(kitchen, 4);
  frames(24);
  EXPECT_FALSE(caught()) << "0.48 s";
  EXPECT_NEAR(man->catSave, 0.02, 1e-4);
  // About one frame's worth (0.02 s) of grace is left here, and float subtraction is not exact, so
  // one or two frames are both accepted.
  const int more = framesUntilCaught(3);
  EXPECT_GE(more, 1);
  EXPECT_LE(more, 2);
  EXPECT_EQ(catFate()->catcher.get(), man);
  EXPECT_TRUE(catFate()->stopAllActions) << "the cat froze at the catch";
}

TEST_F(Watch, TheCatchPlaysTheResidentsCatchSoundOnce) {
  man->object()->addComponent<AudioSource>();
  man->catchSound = "sounds/caught.ogg";
  // Counted from here because playCount() is a running total; ten further frames then show that
  // the catch does not start the clip again.
  const int before = audio.playCount();
  moveCat(kitchen, 4);
  ASSERT_GT(framesUntilCaught(), 0);
  EXPECT_EQ(lastClip(), "sounds/caught.ogg");
  frames(10);
  EXPECT_EQ(audio.playCount(), before + 1);
}

TEST_F(Watch, HidingOrLeavingBeforeHalfASecondRefillsTheGraceTime) {
  // Each function breaks the view when called with true and restores it with false, so every round
  // starts with the cat visible in the kitchen.
  const std::vector<std::pair<const char*, std::function<void(bool)>>> breaks = {
      {"leaving", [&](bool away) { away ? moveCat(hall, 30) : moveCat(kitchen, 4); }},
      {"hiding", [&](bool away) { catMovement()->UseStealthAbility(away); }},
  };
  moveCat(kitchen, 4);
  for (const auto& [what, away] : breaks) {
    SCOPED_TRACE(what);
    // 20 frames use 0.4 s of the 0.5 s. Without a full refill after the single frame away, the
    // next 20 frames would end in a catch.
    frames(20);
    EXPECT_NEAR(man->catSave, 0.1, 1e-4);
    away(true);
    frame();
    EXPECT_FLOAT_EQ(man->catSave, man->catSaveTimer);
    away(false);
  }
  frames(20);
  EXPECT_FALSE(caught());
}

TEST_F(Watch, AnImmortalCatIsNeverCaughtEvenWithTheGraceTimeUsedUp) {
  catFate()->immortal = true;
  moveCat(kitchen, 4);
  frames(100);
  EXPECT_FALSE(caught());
  EXPECT_FLOAT_EQ(man->catSave, 0.5) << "the grace time does not run down";
  // With no grace left, immortality alone holds the catch back, so the first frame after it is
  // lifted must catch.
  man->catSave = 0;  // as the catcher's after a revive
  frames(10);
  EXPECT_FALSE(caught());
  catFate()->immortal = false;
  EXPECT_EQ(framesUntilCaught(2), 1);
}

// A resident asleep, or on a point that hides the cat from it, never watches; once the point
// has ended, it does again.
TEST_F(Watch, ASleepingResidentOrOneThatCannotSeeOnItsActionNeverCatches) {
  // Both cases need their own world, because the point has to be set up before build() and the
  // first case leaves a caught cat behind.
  for (const bool byAnimation : {true, false}) {
    SCOPED_TRACE(byAnimation ? "\"Sleep\" played" : "canSeeCatOnAction off");
    restart();
    house(false);
    if (byAnimation)
      read->animationName = "Sleep";
    else
      read->canSeeCatOnAction = false;
    // The second point lets the man see, so once the first has ended he watches from an ordinary
    // action.
    auto* awake = point(kitchen, "Awake", 14, 1000);
    man->actions.emplace_back(awake);
    build();
    ASSERT_GT(framesUntil([&] { return man->currentElement.alive(); }), 0);
    EXPECT_TRUE(man->AmISleep());
    EXPECT_EQ(man->imSleep, byAnimation);
    moveCat(kitchen, 9);
    frames(100);
    EXPECT_FALSE(caught());

    read->timer = 0;  // the action ends at the next frame
    frame();
    EXPECT_FALSE(man->AmISleep());
    // More than 20 frames shows that the grace time was still full on waking: 0.5 s is 25 frames.
    EXPECT_GT(framesUntilCaught(30), 20);
  }
}

TEST_F(Watch, NoCatchWhileTheResidentPassesADoor) {
  restart();
  house(false);
  man->actions.clear();
  // The only action lies in the other room, which forces the man through the door.
  auto* hallChair = point(hall, "Chair", 34, 1000);
  man->actions = {Ref<AI_InteractionElement>(hallChair)};
  build();
  frame();
  // Hidden while the man walks to the door, since he shares the kitchen with the cat and would
  // catch it before the passage starts.
  catMovement()->UseStealthAbility(true);
  moveCat(kitchen, 4);
  ASSERT_GT(framesUntil([&] { return man->bisy; }), 0);
  catMovement()->UseStealthAbility(false);
  // More than 25 frames is longer than the whole grace time, so a watch that kept running during
  // the passage would have caught the cat.
  ASSERT_GT(framesUntil([&] { return man->currentRoom.get() == hall; }), 25) << "a passage lasts 0.55 s";
  EXPECT_FALSE(caught());
  EXPECT_FLOAT_EQ(man->catSave, 0.5);
}

TEST_F(Watch, TheCatchChasesExecutesAndOffersTheReviveWhileEveryOtherEnemyStandsStill) {
  restart();
  house(false);
  // Two points with an action of one frame each keep the dog walking to and fro, so standing still
  // can only come from the freeze.
  auto* walkA = point(hall, "WalkA", 22, 0.02f);
  auto* walkB = point(hall, "WalkB", 38, 0.02f);
  auto* dog = resident<Dog_AI>("Dog", hall, 30, {walkA, walkB});
  build();
  moveCat(kitchen, 4);
  ASSERT_GT(framesUntilCaught(), 0);
  Animator* anim = animatorOf(man);
  EXPECT_TRUE(anim->GetBool("angry"));
  EXPECT_FLOAT_EQ(man->currentSpeed, man->maxSpeed);

  frame();
  EXPECT_FALSE(dog->movementEnable);
  EXPECT_FLOAT_EQ(dog->currentSpeed, 0);
  const float dogAt = x(dog);

  // The execution: the resident at the catching spot (the line point at 2, nearest the cat),
  // its body turned to deathBlow_y; the cat is not moved without catAnimPos.
  ASSERT_GT(framesUntil([&] { return !man->rotationEnable; }), 0);
  EXPECT_NEAR(x(man), 2, 1e-4);
  EXPECT_NEAR(man->body->rotation().yawDegrees(), 270, 1e-3);
  EXPECT_EQ(anim->currentStateName(), "Attack");
  EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 0);
  const Vec3 catThere = catObject()->position();
  EXPECT_LT(catThere.x, 4) << "walked toward the catching spot during the chase";

  ASSERT_GT(framesUntil([&] { return ui()->loseMenuAd->activeSelf(); }), 40) << "catAttackTimer is 1 s";
  EXPECT_EQ(catObject()->position(), catThere);
  EXPECT_DOUBLE_EQ(world->time().timeScale, 0.001);
  EXPECT_TRUE(core()->gameOnPause);
  EXPECT_TRUE(ui()->AdBtn->activeSelf()) << "the revive form of the panel";
  EXPECT_FALSE(ui()->gameplayMenu->activeSelf());
  EXPECT_FALSE(catFate()->stopAllActions);
  EXPECT_FALSE(anim->GetBool("angry"));
  EXPECT_TRUE(man->rotationEnable);
  EXPECT_TRUE(man->movementEnable);
  EXPECT_EQ(catFate()->catcher.get(), man);

  frames(20);
  EXPECT_FALSE(dog->movementEnable) << "still frozen until the advert flow lets it go";
  EXPECT_FLOAT_EQ(x(dog), dogAt);

  // What the revive does.
  world->time().timeScale = 1;
  // The man is still in the room with the cat; without immortality he could catch it again at
  // once.
  catFate()->immortal = true;
  catFate()->catcher = nullptr;
  man->movementEnable = true;
  dog->movementEnable = true;
  frames(20);
  EXPECT_NE(x(dog), dogAt);
}

TEST_F(Watch, WithCatAnimPosTheCatIsPutThereForTheAttack) {
  restart();
  house(false);
  // A height of 1 and an x that is no line point: the cat can only get here by being put on the
  // mark.
  SceneObject* mark = node("CatMark", nullptr, {5, 1, 0});
  man->catAnimPos = Ref<SceneObject>(mark);
  build();
  ASSERT_GT(framesUntil([&] { return man->currentElement.alive(); }), 0);
  moveCat(kitchen, 4);
  // A turn that the attack has to reset, so the identity rotation checked below is not just the
  // starting one.
  catMovement()->body->setLocalEulerAngles({0, 77, 0});
  ASSERT_GT(framesUntil([&] { return !man->rotationEnable; }), 0);
  EXPECT_EQ(catObject()->position(), (Vec3{5, 1, 0}));
  EXPECT_TRUE(catMovement()->body->localRotation().approxEquals(Quat{}));
}

// The old man came from the hall to read in the kitchen, where the cat hides.
class Revive : public Watch {
 protected:
  // Calls AIWorld::SetUp() and not Watch's, which would build the house with the man already in
  // the kitchen and no door behind him.
  void SetUp() override {
    AIWorld::SetUp();
    house(false);
    read->action->hideBody = true;
    read->object()->addComponent<AudioSource>()->clip = "sounds/page.ogg";
    // Room and position are changed together: 30 lies in the hall, which spans 20 to 40.
    man->currentRoom = Ref<Room>(hall);
    man->object()->setPosition({30, 0, 0});
    build();
    frame();
    moveCat(kitchen, 4);
    // The cat hides so that the man can come in and start reading without catching it.
    catMovement()->UseStealthAbility(true);
    ASSERT_GT(framesUntil([&] { return man->currentElement.alive(); }), 0);
    ASSERT_EQ(man->currentRoom.get(), kitchen);
    ASSERT_EQ(man->lastDoor.get(), kitchenToHall);
    ASSERT_TRUE(read->action->source->isPlaying());
  }
};

TEST_F(Revive, EnemiesThatCameThroughADoorAreSentBackAndWalkToTheirActionAgain) {
  ASSERT_TRUE(catFate()->EnemiesInPlayerRoom());  // refreshes the cat's list of enemies
  // Starts as the opposite of the expected answer, so the call itself must set it.
  bool suc = false;
  catFate()->RemoveEnemiesInPrevRoom(suc);
  EXPECT_TRUE(suc);
  EXPECT_FLOAT_EQ(x(man), 21) << "at the spawn point of the hall's door";
  EXPECT_EQ(man->currentRoom.get(), hall);
  EXPECT_EQ(man->prevRoom.get(), kitchen);
  EXPECT_EQ(man->lastDoor.get(), hallToKitchen);
  EXPECT_EQ(man->movementCount, 0);
  EXPECT_FALSE(man->calculations);
  EXPECT_FALSE(man->currentElement);
  EXPECT_TRUE(man->body->activeSelf());
  EXPECT_FALSE(read->action->source->isPlaying());
  EXPECT_EQ(man->interaction, 0);

  ASSERT_GT(framesUntil([&] { return man->currentElement.alive(); }), 0);
  EXPECT_EQ(man->currentRoom.get(), kitchen);
  EXPECT_NEAR(x(man), 10, 0.05);
}

TEST_F(Revive, OneEnemyThatBeganInTheRoomKeepsEveryEnemyWhereItIs) {
  // Created straight in the kitchen, the cook has passed no door and so has no way back. That one
  // enemy is enough to keep the man, who could go back, in place.
  auto* local = world->createObject("Cook")->addComponent<EnemyNPC_AI>();
  local->currentRoom = Ref<Room>(kitchen);
  local->object()->setPosition({6, 0, 0});
  frame();
  ASSERT_TRUE(catFate()->EnemiesInPlayerRoom());
  bool suc = true;
  catFate()->RemoveEnemiesInPrevRoom(suc);
  EXPECT_FALSE(suc);
  EXPECT_EQ(man->currentRoom.get(), kitchen);
  EXPECT_NEAR(x(man), 10, 0.05);
  EXPECT_EQ(man->currentElement.get(), read);
  EXPECT_EQ(local->currentRoom.get(), kitchen);
  EXPECT_FALSE(local->MoveToPrevRoom()) << "it has no room to go back to";
}

TEST_F(Watch, NextStepRoomNamesTheNextRoomOnTheWayToTheCurrentPoint) {
  restart();
  kitchen = room("Kitchen", 0);
  hall = room("Hall", 1);
  Room* attic = room("Attic", 2);
  Room* cellar = room("Cellar", 3);
  doorsBetween(kitchen, hall);
  doorsBetween(hall, attic);
  auto* up = point(attic, "Up", 50, 1);
  auto* near = point(kitchen, "Near", 6, 1);
  auto* away = point(cellar, "Away", 70, 1);
  man = resident("Man", kitchen, 2, {up, near, away});
  // Keeps the man in the kitchen, so the answers depend only on the index set below.
  man->movementEnable = false;
  build();
  frame();
  struct Case {
    int index;
    Room* expected;
  };
  // Index 0 lies two rooms away and gives the hall, the first step; 1 is in his own room; 2 is in
  // the cellar, which has no doors; 3 is past the end of the three actions. The last three all
  // answer with his own room.
  for (const Case c : {Case{0, hall}, Case{1, kitchen}, Case{2, kitchen}, Case{3, kitchen}}) {
    SCOPED_TRACE(c.index);
    man->interaction = c.index;
    EXPECT_EQ(man->NextStepRoom(), c.expected);
  }
}

TEST_F(Watch, SettingBackEndsTheActionAndPlansTheWayAgain) {
  read->action->hideBody = true;
  // The flag is set while the action is already running, and one frame is enough to hide the body.
  frame();
  ASSERT_FALSE(man->body->activeSelf());
  man->SetBackAction();
  EXPECT_FALSE(man->currentElement);
  EXPECT_TRUE(man->body->activeSelf());
  EXPECT_EQ(man->movementCount, 0);
  EXPECT_FALSE(man->calculations);
  EXPECT_FALSE(man->inAction);
  ASSERT_GT(framesUntil([&] { return man->currentElement.alive(); }), 0);
  EXPECT_EQ(man->currentElement.get(), read);
}

TEST_F(Watch, ATimedStopHoldsTheResidentForThreeSeconds) {
  // A speed other than zero, so that the zero checked below comes from the stop.
  man->currentSpeed = 1;
  man->StartDisableMovement();
  EXPECT_FALSE(man->movementEnable);
  EXPECT_FLOAT_EQ(man->currentSpeed, 0);
  // 149 frames are 2.98 s and two more make 3.02 s, which brackets the three seconds without
  // depending on rounding at the exact frame.
  frames(149);
  EXPECT_FALSE(man->movementEnable);
  frames(2);
  EXPECT_TRUE(man->movementEnable);
}

}  // namespace
}  // namespace qp::game::test
