// The detection eyes over the residents and the story of a catch: the eye's fill follows the
// resident's grace time frame by frame, its marks follow the resident's state, and a catch is
// told with who, where and how long the cat was in view.
#include <gtest/gtest.h>

#include "tests/game/ai/ai_world.h"
#include "engine/render/WorldStills.h"
#include "engine/ui/Graphic.h"
#include "game/ui/CatchStory.h"
#include "game/ui/DetectionEye.h"
#include "game/ui/LocalizationSystem.h"

namespace qp::game::test {
namespace {

// The kitchen (0) with the old man reading at 10 and the hall (1) with the cat at 30, as in the
// watch's tests; an eyes manager with `eyeCount` eyes, and the gameplay interface shown.
class Eyes : public AIWorld {
 protected:
  void house(int eyeCount = 2, bool withDog = false) {
    kitchen = room("Kitchen", 0);
    hall = room("Hall", 1);
    doorsBetween(kitchen, hall);
    read = point(kitchen, "Read", 10, 1000);
    man = resident("Man", kitchen, 10, {read});
    man->catAttackTimer = 1;
    if (withDog) dog = resident<Dog_AI>("Dog", kitchen, 16, {point(kitchen, "Sniff", 16, 1000)});
    cat(hall, 30);
    SceneObject* eyesObject = node("Eyes", nullptr);
    manager = eyesObject->addComponent<DetectionEyes>();
    for (int i = 0; i < eyeCount; ++i) {
      SceneObject* e = node("Eye" + std::to_string(i), eyesObject);
      auto* eye = e->addComponent<DetectionEye>();
      eye->watching = Ref<SceneObject>(node("Open", e));
      eye->fill = Ref<Image>(node("Fill", eye->watching.get())->addComponent<Image>());
      eye->resting = Ref<SceneObject>(node("Closed", e));
      eye->angry = Ref<SceneObject>(node("Frown", e));
      manager->eyes.emplace_back(eye);
    }
    build();
    UIController::instance->ActivateGameplayMenu();
    ASSERT_GT(framesUntil([&] { return man->currentElement.alive(); }), 0);
  }
  DetectionEye* eye(size_t i) { return manager->eyes[i].get(); }
  bool caught() { return catFate()->catcher.alive(); }

  Room *kitchen = nullptr, *hall = nullptr;
  AI_InteractionElement* read = nullptr;
  EnemyNPC_AI* man = nullptr;
  Dog_AI* dog = nullptr;
  DetectionEyes* manager = nullptr;
};

// A scripted approach: each row does something to the cat once, then runs its frames; after
// every frame the eye shows exactly the resident's grace time, and at the end of the row the
// fill is the one counted by hand (0.02 s a frame of a 0.5 s grace time: 0.04 a frame).
TEST_F(Eyes, TheFillFollowsTheGraceTimeFrameByFrame) {
  house();
  struct Row {
    const char* what;
    std::function<void()> act;
    int frames;
    EyeMark mark;
    float fillAtEnd;
  };
  const std::vector<Row> rows = {
      {"waits in the hall", [] {}, 5, EyeMark::None, 0},
      {"walks into the kitchen", [&] { moveCat(kitchen, 4); }, 10, EyeMark::Watching, 0.40f},
      {"hides", [&] { catMovement()->UseStealthAbility(true); }, 3, EyeMark::Watching, 0},
      {"comes out", [&] { catMovement()->UseStealthAbility(false); }, 5, EyeMark::Watching, 0.20f},
      {"goes back to the hall", [&] { moveCat(hall, 30); }, 2, EyeMark::None, 0},
      {"comes in again", [&] { moveCat(kitchen, 4); }, 24, EyeMark::Watching, 0.96f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.act();
    for (int i = 0; i < row.frames; ++i) {
      frame();
      const std::string frameNumber = "frame " + std::to_string(i);
      SCOPED_TRACE(frameNumber);
      EXPECT_EQ(eye(0)->shown().mark, row.mark);
      EXPECT_EQ(eye(0)->object()->activeSelf(), row.mark != EyeMark::None);
      if (row.mark == EyeMark::Watching) {
        EXPECT_FLOAT_EQ(eye(0)->fill->fillAmount, 1 - man->catSave / man->catSaveTimer);
        EXPECT_TRUE(eye(0)->watching->activeSelf());
        EXPECT_EQ(manager->enemyOf(0), man);
      }
    }
    if (row.mark == EyeMark::Watching) {
      EXPECT_NEAR(eye(0)->fill->fillAmount, row.fillAtEnd, 1e-4);
    }
  }
  EXPECT_FALSE(caught());
  ASSERT_GT(framesUntil([&] { return caught(); }, 3), 0);
  frame();
  EXPECT_EQ(eye(0)->shown().mark, EyeMark::Angry) << "the catcher frowns";
  EXPECT_TRUE(eye(0)->angry->activeSelf());
  EXPECT_FALSE(eye(0)->watching->activeSelf());
}

// The marks by the resident's state, asked directly: each case changes one thing.
TEST_F(Eyes, TheMarkFollowsTheResidentsState) {
  house();
  moveCat(kitchen, 4);
  frames(5);
  struct Case {
    const char* what;
    std::function<void(bool)> set;  // true: into the state, false: back out
    EyeMark mark;
  };
  const std::vector<Case> cases = {
      {"asleep", [&](bool on) { man->imSleep = on; }, EyeMark::Resting},
      {"looking away", [&](bool on) { read->canSeeCatOnAction = !on; }, EyeMark::Resting},
      {"angry", [&](bool on) { man->brokenElementDetected = on; }, EyeMark::Angry},
      {"switched off", [&](bool on) { man->setEnabled(!on); }, EyeMark::None},
      {"in another room", [&](bool on) { man->currentRoom = Ref<Room>(on ? hall : kitchen); }, EyeMark::None},
  };
  const EyeLook watching = eyeLookOf(*man, catMovement(), catFate());
  ASSERT_EQ(watching.mark, EyeMark::Watching);
  EXPECT_NEAR(watching.fill, 0.2f, 1e-4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(true);
    EXPECT_EQ(eyeLookOf(*man, catMovement(), catFate()).mark, c.mark);
    c.set(false);
    EXPECT_EQ(eyeLookOf(*man, catMovement(), catFate()), watching);
  }
  EXPECT_EQ(eyeLookOf(*man, nullptr, catFate()).mark, EyeMark::None) << "no cat";

  // A resident asleep in a frame shows the closed eye only.
  man->imSleep = true;
  read->animationName = "Sleep";
  frame();
  EXPECT_EQ(eye(0)->shown().mark, EyeMark::Resting);
  EXPECT_TRUE(eye(0)->resting->activeSelf());
  EXPECT_FALSE(eye(0)->watching->activeSelf());
  EXPECT_FALSE(eye(0)->angry->activeSelf());
}

TEST_F(Eyes, EachResidentInTheRoomGetsAnEyeAndNoneShowWithoutTheGameplayInterface) {
  house(3, true);
  moveCat(kitchen, 4);
  frames(3);
  EXPECT_EQ(manager->enemyOf(0), man);
  EXPECT_EQ(manager->enemyOf(1), dog);
  EXPECT_EQ(manager->enemyOf(2), nullptr);
  EXPECT_FALSE(eye(2)->object()->activeSelf());
  EXPECT_NEAR(eye(1)->fill->fillAmount, 1 - dog->catSave / dog->catSaveTimer, 1e-6);

  UIController::instance->gameplayMenu->setActive(false);
  frame();
  for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(eye(i)->object()->activeSelf()) << "eye " << i;
}

// The cat walks in, hides for a moment, and is caught: the time in view counts from the end of
// the hiding to the catch, frame of the catch included; the place is the cat's room's.
TEST_F(Eyes, TheCatchIsToldWithWhoWhereAndHowLong) {
  house();
  kitchen->place = "in the kitchen";
  kitchen->placeRu = "на кухне";
  hall->place = "in the hall";
  EXPECT_FALSE(manager->lastCatch().happened);
  moveCat(kitchen, 4);
  frames(10);
  catMovement()->UseStealthAbility(true);
  frames(4);
  catMovement()->UseStealthAbility(false);
  const int more = framesUntil([&] { return caught(); }, 40);
  ASSERT_GT(more, 0);
  const CatchStory& story = manager->lastCatch();
  EXPECT_TRUE(story.happened);
  EXPECT_FALSE(story.byDog);
  EXPECT_EQ(story.place, "in the kitchen");
  EXPECT_EQ(story.placeRu, "на кухне");
  EXPECT_NEAR(story.secondsInView, more * kDt, 1e-6);
  EXPECT_NEAR(story.secondsInView, 0.5, 0.021);
  frames(30);
  EXPECT_NEAR(manager->lastCatch().secondsInView, more * kDt, 1e-6) << "the attack does not add to it";
}

TEST(CatchStoryWords, TheSentenceInBothLanguages) {
  struct Case {
    CatchStory story;
    const char* language;
    const char* sentence;
  };
  const std::vector<Case> cases = {
      {{true, false, "in the kitchen", "на кухне", 0.52}, "en", "The old man caught the cat in the kitchen after 0.5 s in view"},
      {{true, false, "in the kitchen", "на кухне", 0.52}, "ru", "Дед поймал кота на кухне: кот был на виду 0,5 с"},
      {{true, true, "in the hall", "в прихожей", 1.26}, "en", "The dog caught the cat in the hall after 1.3 s in view"},
      {{true, true, "in the hall", "в прихожей", 1.26}, "ru", "Собака поймала кота в прихожей: кот был на виду 1,3 с"},
      {{true, true, "in the hall", "в прихожей", 0.5}, "fr", "The dog caught the cat in the hall after 0.5 s in view"},
      // A room without its phrase in the language is left out, never told by its object's name.
      {{true, false, "", "", 0.5}, "en", "The old man caught the cat after 0.5 s in view"},
      {{true, true, "", "", 2.0}, "ru", "Собака поймала кота: кот был на виду 2,0 с"},
      {{true, false, "in the study", "", 0.5}, "ru", "Дед поймал кота: кот был на виду 0,5 с"},
      {{true, false, "", "в кабинете", 0.5}, "en", "The old man caught the cat after 0.5 s in view"},
      {{false, false, "in the kitchen", "на кухне", 0.5}, "en", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(tellCatch(c.story, c.language), c.sentence) << c.language << " " << c.story.place;
}

// The lose screen's label tells the catch when it is shown, in the language of that moment.
TEST_F(Eyes, TheLabelTellsTheCatchInTheInterfaceLanguageWhenShown) {
  house();
  SceneObject* labelObject = world->createObject("Story");
  labelObject->setActive(false);
  auto* label = labelObject->addComponent<CatchStoryText>();
  label->text = Ref<Text>(labelObject->addComponent<Text>());
  moveCat(kitchen, 4);
  ASSERT_GT(framesUntil([&] { return caught(); }, 40), 0);
  frame();
  world->createObject("Languages")->addComponent<LocalizationSystem>();
  LocalizationSystem::instance->language = "ru";
  labelObject->setActive(true);
  EXPECT_EQ(label->text->text, tellCatch(manager->lastCatch(), "ru"));
  EXPECT_EQ(label->text->text.rfind("Дед поймал кота: ", 0), 0u) << label->text->text;
  labelObject->setActive(false);
  LocalizationSystem::instance->language = "en";
  labelObject->setActive(true);
  EXPECT_EQ(label->text->text.rfind("The old man caught the cat after ", 0), 0u) << label->text->text;
}

// The catch asks for a picture of the moment; its frame on the lose screen stays hidden until a
// front end has taken it (never, headless), then shows it.
TEST_F(Eyes, TheCatchAsksForAStillThatItsFrameShowsOnceTaken) {
  house();
  SceneObject* place = world->createObject("StillPlace");
  auto* still = place->addComponent<CatchStill>();
  SceneObject* frameObject = world->createObject("Frame", place);
  still->frame = Ref<SceneObject>(frameObject);
  still->picture = Ref<Image>(world->createObject("Picture", frameObject)->addComponent<Image>());
  frame();
  EXPECT_FALSE(frameObject->activeSelf());
  EXPECT_TRUE(WorldStills::of(*world).takeRequests().empty());

  moveCat(kitchen, 4);
  ASSERT_GT(framesUntil([&] { return caught(); }, 40), 0);
  frames(5);
  EXPECT_FALSE(frameObject->activeSelf()) << "nothing has taken the picture";
  const std::vector<std::string> asked = WorldStills::of(*world).takeRequests();
  EXPECT_EQ(asked, std::vector<std::string>{CatchStill::kStill});

  WorldStills::of(*world).noteTaken(CatchStill::kStill);  // as the desktop renderer does
  frame();
  EXPECT_TRUE(frameObject->activeSelf());
  EXPECT_EQ(still->picture->sprite, "still:catch");
}

}  // namespace
}  // namespace qp::game::test
