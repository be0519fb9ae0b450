#pragma once
// A sound emitter on an object: one clip at a time, volume 0..1 and pitch. Disabling it (or
// deactivating its object) silences it.
#include <string>

#include "engine/core/Component.h"

namespace qp {

class AudioSource : public Component {
 public:
  std::string clip;  // a sound file relative to the content folder
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = false;

  void Play();
  void Stop();
  bool isPlaying() const;
  void setVolume(float v);
  void setPitch(float p);
  // Plays a clip once beside what this source plays (the source's clip stays).
  void PlayOneShot(const std::string& oneShot);

 protected:
  void onEnable() override;
  void onDisable() override { Stop(); }

 private:
  int voice_ = 0;
};

}  // namespace qp
