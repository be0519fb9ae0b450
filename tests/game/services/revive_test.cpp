// The revive in the house: five seconds of real-time invulnerability, the catcher let go, every
// enemy moving again; the extra-time reward does none of these.
#include <functional>
#include <vector>

#include "house_world.h"
#include "services_fixture.h"

namespace qp::game::test {
namespace {

class AdvertRevive : public HouseTest {
 protected:
  void SetUp() override {
    main::resetProcessState();
    bridge::JavaBridge::install(bridge::makeStandInBackend());
    setPublisherIds(testIds());
    for (auto [k, v] : {std::pair{"advert", "watched"}, std::pair{"advert.load-ms", "5"}})
      bridge::JavaBridge::current().callStatic("qp.standin.Settings", "set", {k, v});
    setAddCountdownTime([this](float s) { added += s; });
    HouseTest::SetUp();
    adverts = Ref<main>(world->createObject("Adverts")->addComponent<main>());
    frame();
  }
  void TearDown() override {
    setAddCountdownTime({});
    main::resetProcessState();
    world.reset();
    bridge::JavaBridge::install(nullptr);
  }
  Ref<main> adverts;
  float added = 0;
};

TEST_F(AdvertRevive, ARevivedCatIsInvulnerableForFiveRealSecondsAndTheEnemiesMoveAgain) {
  EnemyNPC_AI* enemy = enemyIn("RoomA");
  enemy->movementEnable = false;
  fate()->catcher = Ref<EnemyNPC_AI>(enemy);
  ui()->ReviveBeforeLose();
  adverts->LoadRewardVideo();
  ASSERT_TRUE(runUntil([&] { return !core()->gameOnPause; }));
  EXPECT_TRUE(fate()->immortal);
  EXPECT_FALSE(fate()->catcher);
  EXPECT_TRUE(enemy->movementEnable);
  EXPECT_FLOAT_EQ(added, 0);
  world->time().timeScale = 0.001;  // real time: a pause does not stretch it
  frames(int(4.8 / kDt));
  EXPECT_TRUE(fate()->immortal);
  frames(int(0.4 / kDt));
  EXPECT_FALSE(fate()->immortal);
}

// The invulnerability counts from the moment play resumes, however long the advert screen was
// up: here the 14 real seconds of the fallback countdown (the position id is rejected).
TEST_F(AdvertRevive, TheAdvertScreensTimeIsNotTakenFromTheInvulnerability) {
  bridge::JavaBridge::current().callStatic("qp.standin.Settings", "set", {"advert", "position-rejected"});
  fate()->catcher = Ref<EnemyNPC_AI>(enemyIn("RoomA"));
  ui()->ReviveBeforeLose();
  adverts->LoadRewardVideo();
  frames(int(13.8 / kDt));
  ASSERT_TRUE(core()->gameOnPause);
  EXPECT_FALSE(fate()->immortal);
  ASSERT_TRUE(runUntil([&] { return !core()->gameOnPause; }, int(0.5 / kDt)));
  frames(int(4.8 / kDt));
  EXPECT_TRUE(fate()->immortal) << "4.8 s after play resumed";
  frames(int(0.4 / kDt));
  EXPECT_FALSE(fate()->immortal);
}

// A resident in the middle of an outburst or of a door passage keeps it through the revive: its
// movement stays its own until the outburst is counted or the passage is through, once.
TEST_F(AdvertRevive, AnOutburstOrADoorPassageUnderWayIsFinishedAfterTheRevive) {
  struct Hold {
    const char* what;
    std::function<void(EnemyNPC_AI&)> begin;
    std::function<bool(const EnemyNPC_AI&)> holding;
    std::function<bool(const EnemyNPC_AI&)> done;
  };
  const std::vector<Hold> holds = {
      {"outburst",
       [&](EnemyNPC_AI& e) {
         e.angerTimer = 0.5;
         e.BrokenElementDetected(get<Destruction>("RoomC/Flowerpot"));  // no anger point: rages where it stands
       },
       [](const EnemyNPC_AI& e) { return e.brokenElementDetected; },
       [](const EnemyNPC_AI& e) { return e.angerCount == 1; }},
      {"door passage", [&](EnemyNPC_AI& e) { e.MoveToNextRoom(door("RoomA/ToB")); },
       [](const EnemyNPC_AI& e) { return e.bisy; },
       [&](const EnemyNPC_AI& e) { return e.currentRoom.get() == room("RoomB") && e.doorsCount == -1; }},
  };
  for (const Hold& h : holds) {
    reloadHouse();
    EnemyNPC_AI* catcher = enemyIn("RoomA");
    EnemyNPC_AI* held = enemyIn("RoomA");
    h.begin(*held);
    frame();
    ASSERT_TRUE(h.holding(*held)) << h.what;
    catcher->movementEnable = false;
    fate()->catcher = Ref<EnemyNPC_AI>(catcher);
    ui()->ReviveBeforeLose();
    adverts->LoadRewardVideo();
    ASSERT_TRUE(runUntil([&] { return !core()->gameOnPause; })) << h.what;
    EXPECT_TRUE(catcher->movementEnable) << h.what;
    EXPECT_FALSE(held->movementEnable) << h.what << " still holds the resident's movement";
    ASSERT_TRUE(runUntil([&] { return !h.holding(*held); }, 1000)) << h.what;
    EXPECT_TRUE(h.done(*held)) << h.what;
    EXPECT_TRUE(held->movementEnable) << h.what;
  }
}

TEST_F(AdvertRevive, ExtraTimeLeavesTheCatAndTheEnemiesAsTheyAre) {
  EnemyNPC_AI* enemy = enemyIn("RoomA");
  enemy->movementEnable = false;
  fate()->catcher = Ref<EnemyNPC_AI>(enemy);
  adverts->LoadAddTimeVideo();
  ASSERT_TRUE(runUntil([&] { return added > 0; }));
  EXPECT_FALSE(fate()->immortal);
  EXPECT_TRUE(fate()->catcher);
  EXPECT_FALSE(enemy->movementEnable);
}

}  // namespace
}  // namespace qp::game::test
