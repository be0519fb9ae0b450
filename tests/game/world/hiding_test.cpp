// Hiding spots: hiding with the paw, nothing offered while hidden, coming out by steering in the
// very frame the steering is seen, no way out while the cat's movement is stopped, the spot
// switched off or the level won with the cat inside, and an enemy's grace time.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "game/world/StealthInteraction.h"
#include "house_world.h"

namespace qp::game::test {
namespace {

class Hiding : public HouseTest {
 protected:
  void SetUp() override {
    HouseTest::SetUp();
    spot = makeSpot("Basket", -5);
  }
  // A hiding spot in room A at x: a trigger 1 wide, its empty and occupied looks.
  StealthInteraction* makeSpot(const std::string& name, float x) {
    SceneObject* o = world->createObject(name, at("RoomA"));
    o->setPosition({x, -1.5f, 0});
    o->addComponent<AudioSource>();
    auto* box = o->addComponent<BoxCollider>();
    box->setTrigger(true);
    box->setSize({1, 2, 1});
    auto* s = o->addComponent<StealthInteraction>();
    s->emptyElement = Ref<SceneObject>(world->createObject("Empty", o));
    s->fullAnimElement = Ref<SceneObject>(world->createObject("Full", o));
    frame();
    return s;
  }
  void hide() {
    steer(0, 0);
    placeCat({-5, -2, 0});
    frames(3);
    ASSERT_EQ(paw()->lastInteractionElement.get(), spot);
    pressPaw();
    frame();
    ASSERT_TRUE(spot->IsOccupied());
  }
  bool bodyShown() { return shownSelf("Player/Body"); }

  StealthInteraction* spot = nullptr;
};

TEST_F(Hiding, ThePawHidesTheCatWhereItStands) {
  EXPECT_TRUE(shownSelf("RoomA/Basket/Empty"));
  EXPECT_FALSE(shownSelf("RoomA/Basket/Full"));
  placeCat({-5, -2, 0});
  frames(3);
  EXPECT_TRUE(shown("Canvas/PressWindow"));
  const Vec3 before = catAt();
  pressPaw();
  frame();
  EXPECT_TRUE(spot->IsOccupied());
  EXPECT_TRUE(cat()->fullStealth);
  EXPECT_FALSE(bodyShown());
  EXPECT_FALSE(shownSelf("RoomA/Basket/Empty"));
  EXPECT_TRUE(shownSelf("RoomA/Basket/Full"));
  EXPECT_FALSE(shown("Canvas/PressWindow"));
  EXPECT_EQ(ui()->progressAction->targetPos, (at("RoomA/Basket")->position() + Vec3{0, 3, 0}));
  EXPECT_FALSE(shown("Canvas/ProgressWindow")) << "placed, not opened";
  EXPECT_EQ(catAt(), before);
  EXPECT_TRUE(cat()->active) << "its movement stays on: steering lets it out";
}

TEST_F(Hiding, HidingAndComingOutPlayTheSpotsTwoSounds) {
  spot->hideSound = "sounds/hide.ogg";
  spot->leaveSound = "sounds/leave.ogg";
  const int before = audio.playCount();
  hide();
  EXPECT_EQ(audio.playCount(), before + 1);
  EXPECT_EQ(lastClip(), "sounds/hide.ogg");
  frames(5);
  EXPECT_EQ(audio.playCount(), before + 1) << "once, not every frame hidden";
  steer(1, 0);
  frame();
  EXPECT_EQ(lastClip(), "sounds/leave.ogg");
  EXPECT_EQ(audio.playCount(), before + 2);
}

TEST_F(Hiding, WhileHiddenNothingIsOfferedNotEvenTheSpot) {
  hide();
  frames(10);
  EXPECT_FALSE(shown("Canvas/PressWindow"));
  // Another element right here is not taken either.
  StealthInteraction* other = makeSpot("Box", -5);
  frames(10);
  EXPECT_EQ(paw()->lastInteractionElement.get(), spot);
  EXPECT_FALSE(other->IsOccupied());
  EXPECT_FALSE(shown("Canvas/PressWindow"));
  pressPaw();
  frames(3);
  EXPECT_TRUE(spot->IsOccupied()) << "a press while hidden changes nothing";
  EXPECT_TRUE(cat()->fullStealth);
}

// The frame in which the steering is first seen ends the hiding; its physics step may already
// have moved the cat by one step.
TEST_F(Hiding, SteeringShowsTheCatInTheSameFrame) {
  for (Vec2 direction : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0.2f, 0}}) {
    reloadHouse();
    spot = makeSpot("Basket", -5);
    hide();
    const Vec3 before = catAt();
    steer(direction.x, direction.y);
    frame();
    EXPECT_TRUE(bodyShown()) << direction.x << ", " << direction.y;
    EXPECT_FALSE(cat()->fullStealth);
    EXPECT_FALSE(spot->IsOccupied());
    EXPECT_TRUE(shownSelf("RoomA/Basket/Empty"));
    EXPECT_FALSE(shownSelf("RoomA/Basket/Full"));
    EXPECT_LE((catAt() - before).length(), cat()->speed * kDt + 1e-4f) << "at most one step on";
    EXPECT_FALSE(paw()->isInAction()) << "the paw handling broke off too";
  }
}

TEST_F(Hiding, ATouchTooSmallToCountAsSteeringKeepsTheCatHidden) {
  hide();
  steer(0.1f, -0.1f);
  frames(10);
  EXPECT_TRUE(spot->IsOccupied());
  EXPECT_FALSE(bodyShown());
}

TEST_F(Hiding, WhileTheCatsMovementIsStoppedSteeringDoesNotLetItOut) {
  hide();
  cat()->MakePlayerStop(true);
  steer(1, 0);
  frames(10);
  EXPECT_TRUE(spot->IsOccupied());
  EXPECT_TRUE(cat()->fullStealth);
  cat()->MakePlayerStop(false);
  frame();
  EXPECT_FALSE(spot->IsOccupied());
  EXPECT_TRUE(bodyShown());
}

// The spot switched off (by the level) with the cat inside lets the cat out: no frame of the
// spot would ever notice the steering again.
TEST_F(Hiding, ASpotSwitchedOffWithTheCatInsideLetsItOut) {
  hide();
  spot->object()->setActive(false);
  EXPECT_TRUE(bodyShown());
  EXPECT_FALSE(cat()->fullStealth);
  EXPECT_FALSE(spot->IsOccupied());
}

TEST_F(Hiding, WinningLetsTheCatOut) {
  hide();
  cat()->Win();
  EXPECT_TRUE(bodyShown());
  EXPECT_FALSE(cat()->fullStealth);
}

// Walking out of a spot the cat never hid in leaves its body alone (a breakable's work may have
// hidden it).
TEST_F(Hiding, LeavingASpotWithoutHidingChangesNothingOfTheCat) {
  placeCat({-5, -2, 0});
  frames(3);
  ASSERT_EQ(paw()->lastInteractionElement.get(), spot);
  at("Player/Body")->setActive(false);
  placeCat({-8, -2, 0});
  frames(3);
  EXPECT_EQ(paw()->lastInteractionElement.get(), nullptr);
  EXPECT_FALSE(bodyShown());
  EXPECT_FALSE(cat()->fullStealth);
}

// An enemy in the room counts no grace time while the cat hides; it starts when the cat steers
// out, and a catch follows after the grace time.
TEST_F(Hiding, AnEnemyInTheRoomCountsNoGraceTimeWhileTheCatHides) {
  hide();
  EnemyNPC_AI* man = enemyIn("RoomA");
  frames(100);  // 2 s
  EXPECT_FALSE(fate()->catcher);
  EXPECT_FLOAT_EQ(man->catSave, man->catSaveTimer);
  steer(1, 0);
  frame();
  steer(0, 0);
  int n = 0;
  while (!fate()->catcher && n < 100) {
    frame();
    ++n;
  }
  EXPECT_EQ(fate()->catcher.get(), man);
  EXPECT_NEAR(n * kDt, man->catSaveTimer, 2 * kDt);
}

// Hiding again before the grace time runs out fills it up again.
TEST_F(Hiding, HidingRefillsTheGraceTime) {
  EnemyNPC_AI* man = enemyIn("RoomA");
  placeCat({-5, -2, 0});
  frames(10);  // 0.2 s seen
  EXPECT_LT(man->catSave, man->catSaveTimer);
  pressPaw();
  frames(2);
  ASSERT_TRUE(spot->IsOccupied());
  EXPECT_FLOAT_EQ(man->catSave, man->catSaveTimer);
  EXPECT_FALSE(fate()->catcher);
}

}  // namespace
}  // namespace qp::game::test
