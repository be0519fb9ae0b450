#include "engine/audio/AudioBackend.h"

namespace qp {

namespace {
AudioBackend* g_backend = nullptr;
}

SilentAudioBackend& silentAudioBackend() {
  static SilentAudioBackend silent;
  return silent;
}

AudioBackend& audioBackend() { return g_backend ? *g_backend : silentAudioBackend(); }
void setAudioBackend(AudioBackend* backend) { g_backend = backend; }

int SilentAudioBackend::play(const std::string& clip, float volume, float, bool loop) {
  auto it = lengths_.find(clip);
  double len = it == lengths_.end() ? 1.0 : it->second;
  int id = next_++;
  voices_[id] = {clip, now_ + len, loop, volume};
  ++plays_;
  return id;
}

void SilentAudioBackend::stop(int voice) { voices_.erase(voice); }

bool SilentAudioBackend::isPlaying(int voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && (it->second.loop || now_ < it->second.end);
}

void SilentAudioBackend::setVolume(int voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

float SilentAudioBackend::volumeOf(int voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0.0f : it->second.volume;
}

const std::string& SilentAudioBackend::clipOf(int voice) const {
  static const std::string none;
  auto it = voices_.find(voice);
  return it == voices_.end() ? none : it->second.clip;
}

}  // namespace qp
