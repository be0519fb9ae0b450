#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioBackend.h"

namespace qp {

void AudioSource::onEnable() {
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  Stop();
  if (clip.empty()) return;
  voice_ = audioBackend().play(clip, volume, pitch, loop);
}

void AudioSource::Stop() {
  if (voice_) audioBackend().stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const { return voice_ && audioBackend().isPlaying(voice_); }

void AudioSource::setVolume(float v) {
  volume = std::clamp(v, 0.0f, 1.0f);
  if (voice_) audioBackend().setVolume(voice_, volume);
}

void AudioSource::setPitch(float p) {
  pitch = p;
  if (voice_) audioBackend().setPitch(voice_, pitch);
}

void AudioSource::PlayOneShot(const std::string& oneShot) {
  if (!isActiveAndEnabled() || oneShot.empty()) return;
  audioBackend().play(oneShot, volume, pitch, false);
}

}  // namespace qp
