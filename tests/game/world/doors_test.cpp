// Doors: offering a door to the cat, the refusals of a paw press, the cat passage and the
// resident passage with its bookkeeping.
#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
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

}  // namespace
}  // namespace qp::game::test
