// Numbered clips on one source: which calls start, restart or leave a clip, and which ids are
// ignored. The silent backend plays each clip for one second of real time.
#include <gtest/gtest.h>

#include "game/ui/SoundDirector.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

class SoundDirectorTest : public GameTest {
 protected:
  void SetUp() override {
    SceneObject* o = world->createObject("Cupboard");
    own = o->addComponent<AudioSource>();
    director = o->addComponent<SoundDirector>();
    director->clips = {"sounds/creak.wav", "", "sounds/slam.wav"};
  }
  AudioSource* own = nullptr;
  SoundDirector* director = nullptr;
};

TEST_F(SoundDirectorTest, TakesItsOwnSourceWhenCreated) { EXPECT_EQ(director->source.get(), own); }

struct IdCase {
  const char* name;
  int first;             // played first with PlaySoundWithID (-99: nothing first)
  bool firstStopped;     // the first clip was then stopped
  int id;                // then this call...
  bool withStop;         // ...with PlaySoundWithStop instead
  const char* clipAfter;
  int playsAfter;        // voices started in all
};

class SoundIds : public SoundDirectorTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(SoundIds, Table) {
  const IdCase& c = GetParam();
  if (c.first != -99) director->PlaySoundWithID(c.first);
  if (c.firstStopped) own->Stop();
  if (c.withStop) director->PlaySoundWithStop(c.id);
  else director->PlaySoundWithID(c.id);
  EXPECT_EQ(own->clip, c.clipAfter);
  EXPECT_EQ(audio.playCount(), c.playsAfter);
  if (c.playsAfter > 0) {
    EXPECT_TRUE(own->isPlaying());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SoundIds,
    ::testing::Values(IdCase{"PlaysAClip", -99, false, 0, false, "sounds/creak.wav", 1},
                      IdCase{"TheSameClipPlayingIsNotRestarted", 0, false, 0, false, "sounds/creak.wav", 1},
                      IdCase{"TheSameClipStoppedPlaysAgain", 0, true, 0, false, "sounds/creak.wav", 2},
                      IdCase{"ADifferentClipReplacesIt", 0, false, 2, false, "sounds/slam.wav", 2},
                      IdCase{"WithStopRestartsTheSameClip", 0, false, 0, true, "sounds/creak.wav", 2},
                      IdCase{"AnEmptyClipIsIgnored", 0, false, 1, false, "sounds/creak.wav", 1},
                      IdCase{"AnIdPastTheEndIsIgnored", 0, false, 3, false, "sounds/creak.wav", 1},
                      IdCase{"ANegativeIdIsIgnored", 0, false, -1, true, "sounds/creak.wav", 1},
                      IdCase{"WithStopAndAnInvalidIdKeepsTheClip", 2, false, 7, true, "sounds/slam.wav", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundDirectorTest, StopSoundSilencesUntilTheNextPlay) {
  director->PlaySoundWithID(0);
  director->StopSound();
  EXPECT_FALSE(own->enabled());
  EXPECT_FALSE(own->isPlaying());
  director->PlaySoundWithID(0);
  EXPECT_TRUE(own->enabled());
  EXPECT_TRUE(own->isPlaying());
}

TEST_F(SoundDirectorTest, PlayingTheSameClipAfterItEndedStartsIt) {
  director->PlaySoundWithID(2);
  frames(60);  // past the clip's second
  ASSERT_FALSE(own->isPlaying());
  director->PlaySoundWithID(2);
  EXPECT_TRUE(own->isPlaying());
  EXPECT_EQ(audio.playCount(), 2);
}

TEST_F(SoundDirectorTest, SetPitchReachesTheSource) {
  director->SetPitch(1.5f);
  EXPECT_FLOAT_EQ(own->pitch, 1.5f);
}

// A source named in the scene is not kept: the director plays on its own object's source, and
// on none when its object has none.
TEST_F(SoundDirectorTest, AnObjectWithoutASourceHasNoneEvenWhenTheSceneNamedOne) {
  std::string error;
  ASSERT_NE(SceneManager::of(*world).loadSceneText(R"({
    "format": 1,
    "objects": [
      {"name": "Radio", "components": [{"type": "AudioSource"}]},
      {"name": "Speaker", "components": [{"type": "SoundDirector", "fields": {"source": "Radio", "clips": ["sounds/creak.wav"]}}]},
      {"name": "Clock", "components": [{"type": "SoundDirector", "fields": {"source": "Radio"}}, {"type": "AudioSource"}]}
    ]
  })", "speakers.json", LoadMode::Additive, &error), nullptr) << error;
  auto* lonely = world->find("Speaker")->getComponent<SoundDirector>();
  EXPECT_FALSE(lonely->source.isSet());
  lonely->PlaySoundWithID(0);  // no source: nothing happens
  EXPECT_EQ(audio.playCount(), 0);
  EXPECT_FALSE(world->find("Radio")->getComponent<AudioSource>()->isPlaying());
  // A source after the director on its object is its own too.
  SceneObject* clock = world->find("Clock");
  EXPECT_EQ(clock->getComponent<SoundDirector>()->source.get(), clock->getComponent<AudioSource>());
}

}  // namespace
}  // namespace qp::game::test
