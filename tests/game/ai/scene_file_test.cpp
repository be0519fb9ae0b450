// Residents and action points written in a scene file: every type and record loads under its
// name, and the routine runs from the file alone.
#include <gtest/gtest.h>

#include "ai_world.h"
#include "game/ai/RestoreWhenBananaDisable.h"

namespace qp::game::test {
namespace {

// Loads a two-room scene file into the test world and checks the chain from type registry to
// running routine. SetUp loads the file and runs one frame, which the tests need because
// references such as a point's room and its sound source are bound only at start-up. The tests
// then look components up by object path, first checking the registered types, then the values
// read, and finally letting the residents act with no set-up in code.
class ResidentScene : public AIWorld {
 protected:
  void SetUp() override {
    AIWorld::SetUp();
    std::string error;
    // The load reports failure through an empty reference and a text in error, so the assertion
    // below can print the reason instead of letting later lookups fail.
    scene = Ref<Scene>(SceneManager::of(*world).loadSceneFile(aiFixture("two_rooms.json"), LoadMode::Additive, &error));
    ASSERT_TRUE(scene) << error;
    frame();  // start-up
  }
  Ref<Scene> scene;
};

TEST_F(ResidentScene, EveryTypeIsRegisteredUnderItsNameWithItsBase) {
  const Registry& r = Registry::global();
  // The second name is the expected base. A null there means that the base is not checked for that
  // type, not that it must have none.
  const std::pair<const char*, const char*> types[] = {
      {"AI_InteractionElement", nullptr},
      {"Double_AI_Interaction", "AI_InteractionElement"},
      {"IfElse_AI_Interaction", "AI_InteractionElement"},
      {"RestoreWhenBananaDisable", nullptr},
      {"Basic_AI", nullptr},
      {"EnemyNPC_AI", "Basic_AI"},
      {"Dog_AI", "EnemyNPC_AI"},
  };
  for (const auto& [name, base] : types) {
    SCOPED_TRACE(name);
    const ComponentType* t = r.find(name);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->create) << "a scene file can make one";
    if (base) {
      ASSERT_NE(t->base, nullptr);
      EXPECT_EQ(t->base->name, base);
    }
  }
}

TEST_F(ResidentScene, FieldsAndRecordsAreReadFromTheFile) {
  auto* tea = get<AI_InteractionElement>("Kitchen/Tea");
  ASSERT_NE(tea, nullptr);
  EXPECT_EQ(tea->animationName, "Sit");
  EXPECT_FALSE(tea->canSeeCatOnAction);
  EXPECT_EQ(tea->setBool->boolName, "sitting");
  EXPECT_TRUE(tea->setBool->active);
  EXPECT_TRUE(tea->action->hideBody);
  ASSERT_EQ(tea->activatesTimer.size(), 1u);
  EXPECT_EQ(tea->activatesTimer[0]->obj.get(), at("Kitchen/Tea/Steam"));
  EXPECT_FLOAT_EQ(tea->activatesTimer[0]->timer, 0.1f);
  ASSERT_EQ(tea->deactivatesTimer.size(), 1u);
  EXPECT_FLOAT_EQ(tea->deactivatesTimer[0]->timer, 5);
  EXPECT_EQ(tea->room.get(), get<Room>("Kitchen")) << "bound at start-up";
  EXPECT_EQ(tea->action->source.get(), get<AudioSource>("Kitchen/Tea"));

  auto* meet = get<Double_AI_Interaction>("Hall/Meet");
  EXPECT_EQ(meet->firstElement.ai.get(), get<EnemyNPC_AI>("OldMan"));
  EXPECT_EQ(meet->secondElement.element.get(), get<AI_InteractionElement>("Hall/DogSpot"));
  auto* branch = get<IfElse_AI_Interaction>("Hall/Branch");
  EXPECT_EQ(branch->do_False.get(), get<AI_InteractionElement>("Hall/DogSpot"));
  EXPECT_FALSE(branch->no_change);
  EXPECT_EQ(get<RestoreWhenBananaDisable>("Hall/Banana")->init.get(), get<AI_InteractionElement>("Hall/DogSpot"));

  auto* man = get<EnemyNPC_AI>("OldMan");
  EXPECT_EQ(man->actions.size(), 2u);
  EXPECT_FLOAT_EQ(man->catSave, 0.75f) << "the grace time filled at start-up";
  EXPECT_FLOAT_EQ(man->deathBlow_y, 90);
  EXPECT_EQ(man->catAnimPos.get(), at("OldMan/CatSpot"));
  auto* dog = get<Dog_AI>("Dog");
  ASSERT_NE(dog, nullptr);
  EXPECT_FLOAT_EQ(dog->catAttackTimer, 2);
  EXPECT_FALSE(get<Basic_AI>("Granny")->restart);

  Json written;
  // Goes the other way for one nested record: the field is written out as an object keyed by the
  // record's own field names, the same names the file uses.
  ASSERT_TRUE(Registry::global().writeField(*tea, "setBool", written));
  EXPECT_EQ(written["boolName"], "sitting");
}

TEST_F(ResidentScene, TheOldManTakesHisTeaAndMeetsTheDogInTheHall) {
  auto* man = get<EnemyNPC_AI>("OldMan");
  auto* dog = get<Dog_AI>("Dog");
  auto* tea = get<AI_InteractionElement>("Kitchen/Tea");
  ASSERT_GT(framesUntil([&] { return tea->completeAtLeastOnce; }), 0);
  EXPECT_TRUE(shownSelf("Kitchen/Tea/Steam")) << "its delay is shorter than the tea";
  EXPECT_FALSE(shownSelf("Kitchen/Tea/Cup"));
  // The finished tea has already been cleared from currentElement, so the next live element is the
  // one in the hall.
  ASSERT_GT(framesUntil([&] { return man->currentElement.alive(); }), 0);
  EXPECT_EQ(man->currentElement.get(), get<AI_InteractionElement>("Hall/ManSeat"));
  // Hall/Meet pairs the two residents: when the man is found acting at his seat, the dog must be
  // acting at its own spot in that same frame.
  EXPECT_EQ(dog->currentElement.get(), get<AI_InteractionElement>("Hall/DogSpot"));
  EXPECT_EQ(man->currentRoom.get(), get<Room>("Hall"));
  // lastDoor is the door on the arrival side, the hall's door back to the kitchen, and not the
  // kitchen door he went in by.
  EXPECT_EQ(man->lastDoor.get(), get<Door>("Hall/ToKitchen"));
}

}  // namespace
}  // namespace qp::game::test
