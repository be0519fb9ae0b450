/*
 * Ties one slider to one of the two volumes. No volume is kept here: reads and writes go to
 * VolumeSystem::instance, and sliderType picks the music or the all-sounds value. The slider works
 * in 0..1 and the volume system in percent, so values are scaled by 100 on the way.
 */
#include "game/ui/VolumeSliderControl.h"

#include <algorithm>

#include "engine/scene/Registry.h"
#include "game/ui/Menu.h"
#include "game/ui/VolumeSystem.h"

namespace qp::game {

void VolumeSliderControl::onStart() {
  menu_ = Ref<Menu>(menu());
  showStoredVolume();
}

float VolumeSliderControl::currentVolume() const {
  // The 0 is a fallback for a missing volume system; both callers test for the system first, so it
  // is not shown or stored.
  if (!VolumeSystem::instance) return 0;
  return sliderType == SliderType::Music ? VolumeSystem::instance->GetVolumeMusicValue()
                                         : VolumeSystem::instance->GetVolumeAllValue();
}

void VolumeSliderControl::setVolume(float percent) const {
  if (!VolumeSystem::instance) return;
  if (sliderType == SliderType::Music) VolumeSystem::instance->SetVolumeMusic(percent);
  else VolumeSystem::instance->SetVolumeAll(percent);
}

// Shown without reporting a change: showing the volume must not set it again.
void VolumeSliderControl::showStoredVolume() {
  if (volumeSlider && VolumeSystem::instance) volumeSlider->setValueWithoutNotify(currentVolume() / 100);
}

void VolumeSliderControl::ChangeValue(float value) {
  if (!VolumeSystem::instance) return;
  // With the volume at 98, a value of 5 gives 103, which is stored as 100 and shown as 1.
  setVolume(std::clamp(currentVolume() + value, 0.0f, 100.0f));
  showStoredVolume();
}

void VolumeSliderControl::ChangeVolumeOnSlider() {
  if (volumeSlider) setVolume(volumeSlider->value * 100);
}

void registerVolumeSliderControl(Registry& registry) {
  registry.component<VolumeSliderControl, ButtonControl>("VolumeSliderControl")
      .field("sliderType", &VolumeSliderControl::sliderType)
      .field("volumeSlider", &VolumeSliderControl::volumeSlider)
      .field("sliderChangeStep", &VolumeSliderControl::sliderChangeStep)
      .method("ChangeValue", &VolumeSliderControl::ChangeValue)
      .method("ChangeVolumeOnSlider", &VolumeSliderControl::ChangeVolumeOnSlider);
}

}  // namespace qp::game
