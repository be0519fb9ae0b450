#pragma once
// The two volume settings, in percent: all sounds and music. The volume system applies them to
// the audio sources of the loaded scenes (divided by 100), keeps them in the progress record,
// silences the sounds when the game pauses, and keeps every volume slider in step.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qp {
class Registry;
}

namespace qp::game {

class VolumeSystem : public Component {
 public:
  inline static Ref<VolumeSystem> instance;
  float volumeValueAll = 100;
  float volumeValueMusic = 100;
  // Every source that receives the all-sounds volume, each once. A source whose scene was
  // unloaded counts as empty and is dropped at the next collection.
  std::vector<Ref<AudioSource>> audioList;

  void SetVolumeAll(float newValue);
  void SetVolumeMusic(float newValue);
  float GetVolumeAllValue() const { return volumeValueAll; }
  float GetVolumeMusicValue() const { return volumeValueMusic; }
  void CreateAndSetAudio();
  void AudioOnPause();
  void SetVolumeAllValue();
  void SetMusicValue();

  AudioSource* musicSource() const { return music.live(); }

 protected:
  void onCreate() override { instance = Ref<VolumeSystem>(this); }
  void onStart() override;
  void onDestroy() override { music.reset(); }

 private:
  void addOnce(AudioSource* source);
  Ref<AudioSource> music;  // the last listed source carrying DontStopVolume
};

void registerVolumeSystem(Registry& registry);

}  // namespace qp::game
