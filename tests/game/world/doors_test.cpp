// Doors: offering a door to the cat, the refusals of a paw press, the cat passage and the
// resident passage with its bookkeeping.
#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "game/ai/Basic_AI.h"
#include "house_world.h"

namespace qp::game::test {
namespace {

class Doors : public HouseTest {
 protected:
  // The cat standing in A's door to B, its press window open.
  void standAtDoor() {
    placeCat({-3.5f, -2, 0});
    frames(3);
  }
  bool pressWindowOpen() { return shown("Canvas/PressWindow"); }
};

TEST_F(Doors, CatPassageOpensBothSidesThenPutsTheCatBehindTheBrotherDoor) {
  standAtDoor();
  EXPECT_EQ(paw()->lastInteractionElement.get(), door("RoomA/ToB"));
  EXPECT_TRUE(pressWindowOpen());
  pressPaw();
  frame();
  EXPECT_TRUE(door("RoomA/ToB")->carryingCat());
  EXPECT_FALSE(cat()->active) << "the cat stands still during the passage";
  EXPECT_FALSE(pressWindowOpen());
  EXPECT_TRUE(logged("ToB Opened"));

  frames(11);  // 0.22 s: the door is open on both sides
  EXPECT_TRUE(get<SpriteRenderer>("RoomA/ToB/Open")->enabled());
  EXPECT_TRUE(get<SpriteRenderer>("RoomB/ToA/FromBrother")->enabled());
  EXPECT_FALSE(get<SpriteRenderer>("RoomA/ToB/FromBrother")->enabled());

  frames(13);  // past 0.45 s
  EXPECT_FALSE(door("RoomA/ToB")->carryingCat());
  EXPECT_TRUE(cat()->active);
  EXPECT_EQ(cat()->currentRoom.get(), room("RoomB"));
  EXPECT_EQ(cat()->prevRoom.get(), room("RoomA"));
  EXPECT_EQ(cat()->lastDoor.get(), door("RoomB/ToA"));
  EXPECT_EQ(catAt().x, at("RoomB/ToA/Spawn")->position().x);
  EXPECT_FALSE(get<SpriteRenderer>("RoomA/ToB/Open")->enabled());
  EXPECT_FALSE(get<SpriteRenderer>("RoomB/ToA/FromBrother")->enabled());
  EXPECT_FALSE(paw()->actionRequired);
  EXPECT_FALSE(paw()->isInAction());
}

TEST_F(Doors, PressingAgainDuringAPassageStartsNoSecond) {
  standAtDoor();
  pressPaw();
  frame();
  door("RoomA/ToB")->OpenDoor();
  door("RoomA/ToB")->OpenDoor();
  EXPECT_EQ(door("RoomA/ToB")->runningRoutines(), 1);
}

TEST_F(Doors, DoorWhoseBrotherIsSwitchedOffIsNeverOffered) {
  room("RoomB")->MakeRoomUnactive();
  standAtDoor();
  EXPECT_EQ(paw()->lastInteractionElement.get(), nullptr);
  EXPECT_FALSE(pressWindowOpen());
  pressPaw();
  frames(30);
  EXPECT_EQ(cat()->currentRoom.get(), room("RoomA"));
}

TEST_F(Doors, AwakeCalmEnemyInTheCatsRoomRefusesTheDoorUnlessTheCatIsImmortal) {
  struct Case {
    const char* what;
    bool asleep, angry, immortal, enemyElsewhere;
    bool passes;
  };
  const Case cases[] = {
      {"awake enemy beside the cat", false, false, false, false, false},
      {"asleep", true, false, false, false, true},
      {"busy with its anger", false, true, false, false, true},
      {"immortal cat", false, false, true, false, true},
      {"enemy in another room", false, false, false, true, true},
  };
  for (const Case& c : cases) {
    reloadHouse();
    EnemyNPC_AI* e = enemyIn(c.enemyElsewhere ? "RoomC" : "RoomA");
    if (c.asleep) e->PlaySpecificAnimation("Sleep");
    e->brokenElementDetected = c.angry;
    fate()->immortal = c.immortal;
    standAtDoor();
    pressPaw();
    frames(30);
    EXPECT_EQ(cat()->currentRoom.get() == room("RoomB"), c.passes) << c.what;
    const std::string flags = std::string(c.immortal || c.asleep || c.angry || c.enemyElsewhere ? "False" : "True");
    EXPECT_TRUE(logged("Player (PlayerMovement) False " + flags + (c.immortal ? " True" : " False"))) << c.what;
  }
}

TEST_F(Doors, ResidentPassesASwitchedOffDoorWhichIsOnOnlyForThePassage) {
  room("RoomA")->MakeRoomUnactive();
  EnemyNPC_AI* man = enemyIn("RoomA");
  SceneObject* manObject = man->object();
  man->doorsCount = 0;
  man->movementEnable = false;
  Door* d = door("RoomA/ToB");
  d->object()->setActive(true);  // as the resident does before starting the passage
  d->startRoutine(d->GetAIToBrotherDoor(Ref<Basic_AI>(man), true));
  EXPECT_TRUE(man->bisy);
  EXPECT_EQ(man->currentSpeed, 0);
  frames(20);  // 0.4 s
  EXPECT_TRUE(d->object()->activeSelf());
  EXPECT_TRUE(get<SpriteRenderer>("RoomA/ToB/Open")->enabled());
  frames(10);  // past 0.55 s
  EXPECT_FALSE(d->object()->activeSelf()) << "switched off again";
  EXPECT_EQ(man->currentRoom.get(), room("RoomB"));
  EXPECT_EQ(man->prevRoom.get(), room("RoomA"));
  EXPECT_EQ(man->lastDoor.get(), door("RoomB/ToA"));
  EXPECT_EQ(man->doorsCount, -1);
  EXPECT_EQ(man->movementCount, -2);
  EXPECT_TRUE(man->movementEnable);
  EXPECT_FALSE(man->bisy);
  EXPECT_EQ(manObject->position().x, at("RoomB/ToA/Spawn")->position().x);
}

// Residents on their own routines (no action points, so only the passage moves them) that
// reach A's door to B one after another while A is switched off, the second `lag` seconds after
// the first. Each passage is its own: both come through, neither stays at the door, and the
// door is off again once the last one is through.
TEST_F(Doors, TwoResidentsPassingOneSwitchedOffDoorBothComeThrough) {
  for (double lag : {0.0, 0.1, 0.3, 0.5}) {
    reloadHouse();
    room("RoomA")->MakeRoomUnactive();
    Door* d = door("RoomA/ToB");
    auto resident = [&](const char* name) {
      auto* ai = world->createObject(name, at("RoomA"))->addComponent<Basic_AI>();
      ai->currentRoom = Ref<Room>(room("RoomA"));
      ai->doorsCount = 0;
      return ai;
    };
    Basic_AI* first = resident("First");
    Basic_AI* second = resident("Second");
    frame();
    first->MoveToNextRoom(d);
    frames(static_cast<int>(lag / kDt + 0.5));
    second->MoveToNextRoom(d);
    frames(static_cast<int>(0.6 / kDt) + 2);  // past the second one's 0.55 s
    for (Basic_AI* ai : {first, second}) {
      EXPECT_EQ(ai->currentRoom.get(), room("RoomB")) << ai->object()->name() << ", lag " << lag;
      EXPECT_FALSE(ai->bisy) << ai->object()->name() << ", lag " << lag;
      EXPECT_TRUE(ai->movementEnable) << ai->object()->name() << ", lag " << lag;
      EXPECT_EQ(ai->doorsCount, -1) << ai->object()->name() << ", lag " << lag;
    }
    EXPECT_FALSE(d->object()->activeSelf()) << "off again after the last one, lag " << lag;
    EXPECT_FALSE(get<SpriteRenderer>("RoomA/ToB/Open")->enabled()) << "lag " << lag;
  }
}

// The first one through does not shut the door in the second one's face: while the second is in
// the doorway the door stays on and open.
TEST_F(Doors, ADoorStaysOnAndOpenWhileAnotherResidentIsInTheDoorway) {
  room("RoomA")->MakeRoomUnactive();
  Door* d = door("RoomA/ToB");
  Basic_AI* ais[2];
  for (int i = 0; i < 2; ++i) {
    ais[i] = world->createObject("Resident" + std::to_string(i), at("RoomA"))->addComponent<Basic_AI>();
    ais[i]->currentRoom = Ref<Room>(room("RoomA"));
  }
  frame();
  ais[0]->MoveToNextRoom(d);
  frames(15);  // 0.3 s
  ais[1]->MoveToNextRoom(d);
  frames(15);  // the first is through at 0.55 s
  ASSERT_EQ(ais[0]->currentRoom.get(), room("RoomB"));
  EXPECT_TRUE(d->object()->activeSelf());
  EXPECT_TRUE(get<SpriteRenderer>("RoomA/ToB/Open")->enabled());
  EXPECT_TRUE(ais[1]->bisy);
}

// A room switched off in the middle of a resident's passage through its door (the level script
// closing rooms) does not leave the resident at the door.
TEST_F(Doors, ARoomSwitchedOffDuringAPassageDoesNotStopTheResident) {
  auto* ai = world->createObject("Resident", at("RoomA"))->addComponent<Basic_AI>();
  ai->currentRoom = Ref<Room>(room("RoomA"));
  frame();
  ai->MoveToNextRoom(door("RoomA/ToB"));
  frames(10);
  room("RoomA")->MakeRoomUnactive();
  frames(20);
  EXPECT_EQ(ai->currentRoom.get(), room("RoomB"));
  EXPECT_FALSE(ai->bisy);
  EXPECT_TRUE(ai->movementEnable);
  EXPECT_FALSE(door("RoomA/ToB")->object()->activeSelf()) << "the room's switch stands";
}

}  // namespace
}  // namespace qp::game::test
