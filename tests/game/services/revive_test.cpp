// The revive in the house: five seconds of real-time invulnerability, the catcher let go, every
// enemy moving again; the extra-time reward does none of these.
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

// A resident in the middle of an outburst keeps it through the revive: its movement stays its
// own until the outburst ends and is counted.
TEST_F(AdvertRevive, AnOutburstUnderWayIsFinishedAfterTheRevive) {
  EnemyNPC_AI* catcher = enemyIn("RoomA");
  EnemyNPC_AI* angry = enemyIn("RoomA");
  angry->angerTimer = 0.5;
  angry->BrokenElementDetected(get<Destruction>("RoomC/Flowerpot"));  // no anger point: rages where it stands
  ASSERT_TRUE(angry->brokenElementDetected);
  catcher->movementEnable = false;
  fate()->catcher = Ref<EnemyNPC_AI>(catcher);
  ui()->ReviveBeforeLose();
  adverts->LoadRewardVideo();
  ASSERT_TRUE(runUntil([&] { return !core()->gameOnPause; }));
  EXPECT_TRUE(catcher->movementEnable);
  EXPECT_FALSE(angry->movementEnable) << "the outburst still holds the resident's movement";
  ASSERT_TRUE(runUntil([&] { return !angry->brokenElementDetected; }, 1000));
  EXPECT_EQ(angry->angerCount, 1);
  EXPECT_TRUE(angry->movementEnable);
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
