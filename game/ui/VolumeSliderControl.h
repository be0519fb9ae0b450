#pragma once
// A volume slider that is also a menu button: it shows the stored volume of its kind (all
// sounds or music), a moved slider sets and stores it, and step controls change it by a signed
// step, clamped to 0..100. Pressing it as a menu button does nothing.
#include "engine/ui/Controls.h"
#include "game/ui/ButtonControl.h"

namespace qp::game {

enum class SliderType { All = 0, Music = 1 };

}  // namespace qp::game

namespace qp {
template <>
struct EnumNames<game::SliderType> {
  static const std::vector<std::string>* names() {
    static const std::vector<std::string> n{"All", "Music"};
    return &n;
  }
};
}  // namespace qp

namespace qp::game {

class VolumeSliderControl : public ButtonControl {
 public:
  VolumeSliderControl() { rotateSelected = true; }

  SliderType sliderType = SliderType::All;
  Ref<Slider> volumeSlider;
  float sliderChangeStep = 5;  // the step of the side keys while the slider is highlighted

  // new volume = the current one of this kind + value, clamped to [0, 100]; stored and shown.
  void ChangeValue(float value);
  // The slider was moved: its 0..1 value becomes the volume in percent.
  void ChangeVolumeOnSlider();
  void OnClick() override {}

 protected:
  void onStart() override;

 private:
  float currentVolume() const;
  void setVolume(float percent) const;
  void showStoredVolume();
  Ref<Menu> menu_;
};

void registerVolumeSliderControl(Registry& registry);

}  // namespace qp::game
