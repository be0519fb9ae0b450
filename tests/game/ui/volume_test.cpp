// The two volumes: read from the record, applied to every collected source and the music,
// stored on every change, shown on every slider, and a collection list that stays as long as
// the set of live sources over a long session.
#include <gtest/gtest.h>

#include <set>

#include "game/ui/DontStopVolume.h"
#include "game/ui/SyncVolume.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

class Volumes : public GameTest {
 protected:
  void loadWithVolumes(int all, int music) {
    store.setString("GameData",
                    R"({"levelProgress":15,"volumeAll":)" + std::to_string(all) + R"(,"music":)" + std::to_string(music) + "}");
    loadMenu();
  }
  // Distinct live sources that get the all-sounds volume: every active source but the music.
  std::size_t liveNonMusicSources() {
    std::set<AudioSource*> s;
    for (AudioSource* a : world->findComponents<AudioSource>())
      if (!a->object()->getComponent<DontStopVolume>()) s.insert(a);
    return s.size();
  }
};

TEST_F(Volumes, StoredVolumesReachTheLevelsSoundsAndTheMusic) {
  loadWithVolumes(70, 40);
  EXPECT_FLOAT_EQ(get<AudioSource>("MenuMusic")->volume, 0.4f) << "set when the volume system starts";
  playLevel(3);
  EXPECT_FLOAT_EQ(get<AudioSource>("Level3")->volume, 0.7f);
  EXPECT_FLOAT_EQ(get<AudioSource>("Level3/Radio")->volume, 0.7f);
  EXPECT_FLOAT_EQ(get<AudioSource>("GameController")->volume, 0.7f);
  EXPECT_FLOAT_EQ(get<AudioSource>("MenuMusic")->volume, 0.4f);
  EXPECT_EQ(volume()->musicSource(), get<AudioSource>("MenuMusic"));
}

TEST_F(Volumes, AVolumeChangeIsStoredAppliedAndShownOnEverySlider) {
  loadWithVolumes(70, 40);
  playLevel(2);
  Application::global().setCursorVisible(false);
  Application::global().setCursorLocked(true);

  volume()->SetVolumeMusic(25);
  EXPECT_EQ(store.getString("GameData"), R"({"levelProgress":15,"volumeAll":70,"music":25})");
  EXPECT_FLOAT_EQ(get<AudioSource>("MenuMusic")->volume, 0.25f);
  EXPECT_FLOAT_EQ(get<AudioSource>("Level2/Radio")->volume, 0.7f) << "the music volume is its own";
  EXPECT_FLOAT_EQ(get<Slider>("Canvas/StartMenu/MusicSlider")->value, 0.25f);
  EXPECT_FLOAT_EQ(get<Slider>("Canvas/PauseMenu/MusicSlider")->value, 0.25f);
  EXPECT_FLOAT_EQ(get<Slider>("Canvas/PauseMenu/AllSlider")->value, 0.7f);
  EXPECT_TRUE(Application::global().cursorVisible());
  EXPECT_FALSE(Application::global().cursorLocked());

  volume()->SetVolumeAll(10);
  EXPECT_EQ(store.getString("GameData"), R"({"levelProgress":15,"volumeAll":10,"music":25})");
  EXPECT_FLOAT_EQ(get<AudioSource>("Level2/Radio")->volume, 0.1f);
  EXPECT_FLOAT_EQ(get<AudioSource>("MenuMusic")->volume, 0.25f);
  EXPECT_FLOAT_EQ(get<Slider>("Canvas/StartMenu/AllSlider")->value, 0.1f);
  EXPECT_FLOAT_EQ(get<Slider>("Canvas/PauseMenu/AllSlider")->value, 0.1f);
}

TEST_F(Volumes, ASourceListedOnceKeepsGettingTheVolumeWhileInactive) {
  loadMenu();
  playLevel(1);
  auto* radio = get<AudioSource>("Level1/Radio");
  radio->object()->setActive(false);
  volume()->CreateAndSetAudio();  // a collection that no longer finds it
  volume()->SetVolumeAll(20);
  EXPECT_FLOAT_EQ(radio->volume, 0.2f);
}

TEST_F(Volumes, TheMusicIsNeverStoppedByThePauseEvenWhenListed) {
  loadMenu();
  auto* music = get<AudioSource>("MenuMusic");
  ASSERT_TRUE(music->isPlaying());
  SceneObject* other = world->createObject("Jingle");
  auto* jingle = other->addComponent<AudioSource>();
  jingle->clip = "sounds/jingle.ogg";
  jingle->loop = true;
  jingle->Play();
  // Sources may be added by their owners (the cat adds its own) without a collection.
  volume()->audioList.push_back(Ref<AudioSource>(music));
  volume()->audioList.push_back(Ref<AudioSource>(jingle));
  volume()->AudioOnPause();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(jingle->isPlaying());
  EXPECT_EQ(volume()->musicSource(), music);
}

// A level with music of its own (content/templates/LevelMusic.json): the music volume reaches it
// and the menu's music alike, during the level and after it.
TEST_F(Volumes, TheMusicVolumeReachesTheLevelsMusicAndTheMenusAfterIt) {
  loadWithVolumes(70, 40);
  playLevel(3);
  SceneObject* o = world->createObject("LevelMusic", at("Level3"));
  auto* levelMusic = o->addComponent<AudioSource>();
  levelMusic->clip = "sounds/level_music.ogg";
  levelMusic->loop = true;
  o->addComponent<DontStopVolume>();
  levelMusic->Play();
  volume()->CreateAndSetAudio();  // as the level's start collects its sources
  auto* menuMusic = get<AudioSource>("MenuMusic");
  EXPECT_FALSE(menuMusic->isPlaying()) << "stopped when the level started";
  EXPECT_FLOAT_EQ(levelMusic->volume, 0.4f);

  volume()->SetVolumeMusic(25);
  EXPECT_FLOAT_EQ(levelMusic->volume, 0.25f);
  EXPECT_FLOAT_EQ(menuMusic->volume, 0.25f) << "the menu's music too, though it waits";
  EXPECT_FLOAT_EQ(get<AudioSource>("Level3/Radio")->volume, 0.7f);

  core()->BackToMainScreen();
  ASSERT_TRUE(runUntil([&] { return shown("Canvas/StartMenu"); }));
  EXPECT_TRUE(menuMusic->isPlaying());
  volume()->SetVolumeMusic(60);
  EXPECT_FLOAT_EQ(menuMusic->volume, 0.6f);
}

TEST_F(Volumes, SourcesOfAnUnloadedLevelCountAsEmpty) {
  loadMenu();
  playLevel(5);
  core()->BackToMainScreen();
  ASSERT_TRUE(runUntil([&] { return shown("Canvas/StartMenu"); }));
  volume()->SetVolumeAll(35);
  for (const auto& s : volume()->audioList) EXPECT_TRUE(s) << "the return to the menu collected again";
  EXPECT_EQ(volume()->audioList.size(), liveNonMusicSources());
}

// A long session: every level load collects again. The list must stay at the number of
// distinct live sources instead of growing by every collection.
TEST_F(Volumes, HundredLevelLoadsKeepTheListAtTheLiveSources) {
  loadMenu();
  playLevel(0);
  for (int load = 1; load <= 100; ++load) {
    if (load % 10 == 0) {
      core()->BackToLevelSelector();
      ASSERT_TRUE(runUntil([&] { return shown("Canvas/LevelSelector"); }));
      playLevel(load % 16);
    } else if (load % 2) {
      core()->RestartGame();
      waitForLevelInPlay();
    } else {
      core()->LoadNextLevel();
      waitForLevelInPlay();
    }
    ASSERT_EQ(volume()->audioList.size(), liveNonMusicSources()) << "after level load " << load;
  }
  EXPECT_EQ(liveNonMusicSources(), 3u) << "the controller's own source and the level's two";
  for (const auto& s : volume()->audioList) {
    EXPECT_TRUE(s);
    EXPECT_FLOAT_EQ(s->volume, 1.0f);
  }
}

}  // namespace
}  // namespace qp::game::test
