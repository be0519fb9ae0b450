// The volume slider control: it shows the stored volume of its kind when it first appears, a
// step changes the volume by a signed amount clamped to 0..100 and stores it, a moved slider
// sets and stores its value, and pressing it as a menu button does nothing. And the pause stops
// every listed sound but the music, and the resume starts none of them again.
#include <gtest/gtest.h>

#include "game/ui/VolumeSliderControl.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

class VolumeSlider : public GameTest {
 protected:
  void loadWithVolumes(int all, int music) {
    store.setString("GameData",
                    R"({"levelProgress":0,"volumeAll":)" + std::to_string(all) + R"(,"music":)" + std::to_string(music) + "}");
    loadMenu();
  }
  // A slider row as the pause menu has it: the control and its slider, shown on creation.
  VolumeSliderControl* addRow(SliderType type) {
    SceneObject* row = world->createObject(type == SliderType::Music ? "MusicRow" : "SoundRow");
    row->setActive(false);
    row->addComponent<RectTransform>();
    SceneObject* s = world->createObject("Slider", row);
    s->addComponent<RectTransform>();
    slider = s->addComponent<Slider>();
    auto* control = row->addComponent<VolumeSliderControl>();
    control->sliderType = type;
    control->volumeSlider = Ref<Slider>(slider);
    row->setActive(true);
    frame();  // its first frame shows the stored volume
    return control;
  }
  std::string stored() { return store.getString("GameData"); }
  Slider* slider = nullptr;
};

TEST_F(VolumeSlider, ShowsTheStoredVolumeOfItsKindWhenItFirstAppears) {
  loadWithVolumes(70, 40);
  addRow(SliderType::Music);
  EXPECT_FLOAT_EQ(slider->value, 0.4f);
  addRow(SliderType::All);
  EXPECT_FLOAT_EQ(slider->value, 0.7f);
  EXPECT_EQ(stored(), R"({"levelProgress":0,"volumeAll":70,"music":40})") << "showing stores nothing";
}

struct StepCase {
  const char* name;
  SliderType type;
  int all, music;  // stored before
  float step;
  float expected;  // the volume of the slider's kind after the step
  const char* storedAfter;
};

class Steps : public VolumeSlider, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, Table) {
  const StepCase& c = GetParam();
  loadWithVolumes(c.all, c.music);
  VolumeSliderControl* control = addRow(c.type);
  control->ChangeValue(c.step);
  const float now = c.type == SliderType::Music ? volume()->GetVolumeMusicValue() : volume()->GetVolumeAllValue();
  EXPECT_FLOAT_EQ(now, c.expected);
  EXPECT_FLOAT_EQ(slider->value, c.expected / 100);
  EXPECT_EQ(stored(), c.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Steps,
    ::testing::Values(
        StepCase{"UpStopsAtAHundred", SliderType::All, 98, 50, 5, 100, R"({"levelProgress":0,"volumeAll":100,"music":50})"},
        StepCase{"DownStopsAtZero", SliderType::All, 3, 50, -5, 0, R"({"levelProgress":0,"volumeAll":0,"music":50})"},
        StepCase{"AnOrdinaryStep", SliderType::All, 50, 50, 5, 55, R"({"levelProgress":0,"volumeAll":55,"music":50})"},
        StepCase{"MusicUpStopsAtAHundred", SliderType::Music, 20, 98, 5, 100, R"({"levelProgress":0,"volumeAll":20,"music":100})"},
        StepCase{"MusicDownStopsAtZero", SliderType::Music, 20, 3, -5, 0, R"({"levelProgress":0,"volumeAll":20,"music":0})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VolumeSlider, AMovedSliderSetsAndStoresItsVolume) {
  loadWithVolumes(70, 40);
  VolumeSliderControl* control = addRow(SliderType::Music);
  slider->setValueWithoutNotify(0.25f);
  control->ChangeVolumeOnSlider();
  EXPECT_FLOAT_EQ(volume()->GetVolumeMusicValue(), 25);
  EXPECT_FLOAT_EQ(get<AudioSource>("MenuMusic")->volume, 0.25f);
  EXPECT_EQ(stored(), R"({"levelProgress":0,"volumeAll":70,"music":25})");
}

TEST_F(VolumeSlider, PressingItAsAMenuButtonChangesNothing) {
  loadWithVolumes(70, 40);
  VolumeSliderControl* control = addRow(SliderType::All);
  control->OnClick();
  control->Submit();
  EXPECT_FLOAT_EQ(volume()->GetVolumeAllValue(), 70);
}

// Several sounds of the level and of the menu scene are playing when the game pauses.
TEST_F(VolumeSlider, ThePauseStopsEveryListedSoundButTheMusicAndTheResumeRestartsNone) {
  loadWithVolumes(70, 40);
  playLevel(4);
  std::vector<AudioSource*> sounds{get<AudioSource>("Level4"), get<AudioSource>("Level4/Radio"),
                                   get<AudioSource>("GameController")};
  auto* music = get<AudioSource>("MenuMusic");
  music->Play();
  for (AudioSource* s : sounds) {
    s->clip = s->clip.empty() ? "sounds/creak.wav" : s->clip;
    s->Play();
    ASSERT_TRUE(s->isPlaying());
  }
  core()->Pause();
  for (AudioSource* s : sounds) EXPECT_FALSE(s->isPlaying()) << s->object()->path();
  EXPECT_TRUE(music->isPlaying());
  core()->Pause();
  frames(3);
  for (AudioSource* s : sounds) EXPECT_FALSE(s->isPlaying()) << s->object()->path();
  EXPECT_TRUE(music->isPlaying());
}

}  // namespace
}  // namespace qp::game::test
