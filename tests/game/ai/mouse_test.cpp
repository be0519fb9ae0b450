// The mouse: at home until its bait spot is complete; then out to its spot while the cat is
// away, home while the cat is seen in its room, holding still while the cat hides there; out for
// good once the cat has hidden there for its scare time in all, summed over several hidings;
// caught by a touch of the cat out of hiding, which holds the cat for a moment and hands over
// the mouse's item.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "game/ai/Mouse_AI.h"
#include "game/world/InventoryAction.h"
#include "game/world/InventoryElement.h"
#include "house_world.h"

namespace qp::game::test {
namespace {

constexpr float kHomeX = 8, kSpotX = 4;

class MouseTest : public HouseTest {
 protected:
  void SetUp() override {
    HouseTest::SetUp();
    mouse = makeMouse(true);
  }
  // The mouse at home in C at x = 8 facing 30 degrees, its spot at x = 4, the bait spot and the
  // cheese it gives in C. `wired` false leaves out its spot, room and item.
  Mouse_AI* makeMouse(bool wired) {
    SceneObject* c = at("RoomC");
    SceneObject* baitObject = world->createObject("Bait", c);
    baitObject->addComponent<AudioSource>();
    bait = baitObject->addComponent<InventoryAction>();
    SceneObject* cheeseObject = world->createObject("Cheese", c);
    world->createObject("Look", cheeseObject)->setActive(false);
    cheeseObject->addComponent<AudioSource>();
    cheese = cheeseObject->addComponent<InventoryElement>();
    cheese->objName = "Cheese";
    SceneObject* spot = world->createObject("MouseSpot", c);
    spot->setPosition({kSpotX, -2, 0});

    // Made switched off, so that its fields are set before it is created.
    SceneObject* o = world->createObject("Mouse", c);
    o->setActive(false);
    o->setPosition({kHomeX, -2, 0});
    SceneObject* body = world->createObject("Body", o);
    body->setLocalEulerAngles({0, 30, 0});
    auto* box = o->addComponent<BoxCollider>();
    box->setTrigger(true);
    box->setSize({0.6f, 0.6f, 1});
    auto* m = o->addComponent<Mouse_AI>();
    m->myAction = Ref<InventoryAction>(bait);
    m->body = Ref<SceneObject>(body);
    if (wired) {
      m->actionPointMove = Ref<SceneObject>(spot);
      m->myRoom = Ref<Room>(room("RoomC"));
      m->giveToPlayer = Ref<InventoryElement>(cheese);
    }
    o->setActive(true);
    return m;
  }
  float mouseX() { return mouse->object()->position().x; }
  float bodyYaw() { return mouse->body->localEulerAngles().y; }
  // The cat in C at x (or back in A), seen or hidden.
  void catIn(const char* roomName, float x, bool hidden = false) {
    cat()->SetStartRoom(room(roomName));
    placeCat({x, -2, 0});
    cat()->UseStealthAbility(hidden);
  }
  void layBait() { bait->Complete(); }
  // Runs frames until the mouse stands still at `x`; the number of frames, or -1.
  int runTo(float x, int maxFrames = 300) {
    for (int i = 0; i < maxFrames; ++i) {
      frame();
      if (std::fabs(mouseX() - x) < 0.05f && mouse->currentSpeed == 0) return i + 1;
    }
    return -1;
  }
  // The mouse out for good at its spot, the cat in A.
  void bringOutForGood() {
    layBait();
    catIn("RoomA", -8);
    ASSERT_GT(runTo(kSpotX), 0);
    catIn("RoomC", 6, true);
    frames(110);  // 2.2 s hidden
    ASSERT_TRUE(mouse->completeAll);
    catIn("RoomA", -8);
    frame();
  }

  Mouse_AI* mouse = nullptr;
  InventoryAction* bait = nullptr;
  InventoryElement* cheese = nullptr;
};

TEST_F(MouseTest, BeforeTheBaitIsLaidItStaysHomeWhateverTheCatDoes) {
  EXPECT_FLOAT_EQ(mouse->pos.x, kHomeX);
  EXPECT_NEAR(mouse->eulers.y, 30, 0.01f);
  for (int phase = 0; phase < 3; ++phase) {
    if (phase == 0) catIn("RoomA", -8);
    if (phase == 1) catIn("RoomC", 6);
    if (phase == 2) catIn("RoomC", 6, true);
    frames(60);
    EXPECT_FLOAT_EQ(mouseX(), kHomeX) << "phase " << phase;
    EXPECT_FLOAT_EQ(mouse->scareTimer, 2);
  }
}

TEST_F(MouseTest, WithTheCatAwayItRunsToItsSpotAndStaysThereNotCatchable) {
  layBait();
  const int n = runTo(kSpotX);
  ASSERT_GT(n, 0);
  EXPECT_NEAR(n * kDt, (kHomeX - kSpotX) / mouse->movementSpeed, 2 * kDt) << "at its running speed";
  frames(30);
  EXPECT_FLOAT_EQ(mouseX(), kSpotX);
  // The cat touching it now does not catch it (it runs home, but the cat is on it for a while).
  catIn("RoomC", kSpotX);
  frames(3);
  EXPECT_FALSE(mouse->die);
  EXPECT_TRUE(cat()->active);
}

TEST_F(MouseTest, TheSeenCatInItsRoomSendsItHomeFacingAsItStood) {
  layBait();
  ASSERT_GT(runTo(kSpotX), 0);
  EXPECT_NEAR(bodyYaw(), 270, 0.01f) << "it faced the spot on its left";
  catIn("RoomC", 6);
  ASSERT_GT(runTo(kHomeX), 0);
  EXPECT_NEAR(bodyYaw(), 30, 0.01f) << "its rotation from the start, once home";
  EXPECT_FALSE(mouse->completeAll);
}

// Several short hidings add up; in between, the seen cat sends the mouse home and the scare time
// stands still. Once 2 s are reached the mouse comes out for good and no longer flees.
TEST_F(MouseTest, TheScareTimeIsSummedOverSeveralHidings) {
  layBait();
  ASSERT_GT(runTo(kSpotX), 0);
  const struct Phase {
    bool hidden;
    int frames;
    float scareLeft;
  } phases[] = {
      {true, 40, 1.2f},   // 0.8 s hidden
      {false, 20, 1.2f},  // seen: it runs home, the scare time waits
      {true, 40, 0.4f},
      {false, 10, 0.4f},
      {true, 20, 0.0f},   // 0.4 s more: the 2 s are reached
  };
  for (const Phase& p : phases) {
    catIn("RoomC", 6, p.hidden);
    const float x = mouseX();
    frames(p.frames);
    EXPECT_NEAR(std::max(mouse->scareTimer, 0.0f), p.scareLeft, 0.021f) << (p.hidden ? "hidden" : "seen");
    if (p.hidden && mouse->scareTimer > 0) {
      EXPECT_FLOAT_EQ(mouseX(), x) << "it holds still while the cat hides";
    }
    if (!p.hidden) {
      EXPECT_GT(mouseX(), x) << "it runs home";
    }
    EXPECT_FALSE(mouse->completeAll);
  }
  catIn("RoomC", 6, true);
  ASSERT_GT(runTo(kSpotX), 0);
  frame();
  EXPECT_TRUE(mouse->completeAll) << "out for good on arrival";
  const float out = mouseX();
  catIn("RoomC", 6);
  frames(30);
  EXPECT_FLOAT_EQ(mouseX(), out) << "no longer flees";
}

TEST_F(MouseTest, ItTurnsTowardItsTargetOnlyWhileMoreThanAUnitAway) {
  layBait();
  while (mouseX() - kSpotX > 1.05f) frame();
  mouse->body->setLocalEulerAngles({0, 45, 0});
  ASSERT_GT(runTo(kSpotX), 0);
  EXPECT_NEAR(bodyYaw(), 45, 0.01f);
}

TEST_F(MouseTest, AHiddenCatCannotCatchItAndASeenOneHoldsStillThenGetsTheItem) {
  bringOutForGood();
  catIn("RoomC", kSpotX, true);
  frames(10);
  EXPECT_FALSE(mouse->die) << "hidden, the cat does not catch it";

  mouse->object()->addComponent<AudioSource>();
  mouse->squeak = "sounds/squeak.ogg";
  const int before = audio.playCount();
  cat()->UseStealthAbility(false);
  frame();
  ASSERT_TRUE(mouse->die);
  EXPECT_EQ(lastClip(), "sounds/squeak.ogg") << "the catch squeaks";
  EXPECT_FALSE(cat()->active);
  EXPECT_EQ(at("Player/Body")->getComponent<Animator>()->currentStateName(), "AttackMouse");
  EXPECT_EQ(paw()->lastInteractionElement.get(), nullptr);
  int n = 1;
  while (mouse->object()->activeSelf() && n < 100) {
    EXPECT_FALSE(cat()->active);
    EXPECT_TRUE(inventory()->inventory.empty());
    frame();
    ++n;
  }
  EXPECT_NEAR(n * kDt, 0.7, 2 * kDt);
  EXPECT_EQ(audio.playCount(), before + 1) << "once for the whole catch";
  EXPECT_FALSE(mouse->object()->activeSelf());
  EXPECT_TRUE(cat()->active);
  ASSERT_EQ(inventory()->inventory.size(), 1u);
  EXPECT_EQ(inventory()->inventory[0].get(), cheese);
}

// A caught mouse switched off before its time (by the level) still lets the cat go and hands
// its item over.
TEST_F(MouseTest, ACaughtMouseSwitchedOffEarlyStillHandsOverItsItem) {
  bringOutForGood();
  catIn("RoomC", kSpotX);
  frame();
  ASSERT_TRUE(mouse->die);
  mouse->object()->setActive(false);
  EXPECT_TRUE(cat()->active);
  ASSERT_EQ(inventory()->inventory.size(), 1u);
  mouse->object()->setActive(true);
  frames(50);
  EXPECT_EQ(inventory()->inventory.size(), 1u) << "handed over once";
}

TEST_F(MouseTest, AMouseWithoutItsSpotRoomOrItemSaysSoAndIsCaughtAllTheSame) {
  errorLines.clear();
  Mouse_AI* bare = makeMouse(false);
  for (const char* field : {"actionPointMove", "myRoom", "giveToPlayer"}) {
    bool named = false;
    for (const auto& l : errorLines) named = named || l == std::string("Mouse_AI \"Mouse\": no ") + field + " set";
    EXPECT_TRUE(named) << field;
  }
  bare->completeAll = true;
  catIn("RoomC", kHomeX);
  frames(50);
  EXPECT_FALSE(bare->object()->activeSelf());
  EXPECT_TRUE(cat()->active) << "the cat is let go without an item to give";
}

}  // namespace
}  // namespace qp::game::test
