#include "game/ui/SoundDirector.h"

#include "engine/scene/Registry.h"

namespace qp::game {

// The director plays on its own object's source and on no other: a source the scene named is
// replaced, and an object without a source of its own has none (its plays do nothing).
void SoundDirector::onCreate() { source = Ref<AudioSource>(getComponent<AudioSource>()); }

const std::string* SoundDirector::clipOf(int id) const {
  if (id < 0 || id >= static_cast<int>(clips.size()) || clips[id].empty()) return nullptr;
  return &clips[id];
}

void SoundDirector::PlaySoundWithID(int id) {
  const std::string* clip = clipOf(id);
  if (!clip || !source) return;
  source->setEnabled(true);
  if (source->clip != *clip) {
    source->Stop();
    source->clip = *clip;
    source->Play();
  } else if (!source->isPlaying()) {
    source->Play();
  }
}

void SoundDirector::PlaySoundWithStop(int id) {
  if (!source) return;
  source->setEnabled(true);
  if (const std::string* clip = clipOf(id)) {
    source->clip = *clip;
    source->Play();  // starts the clip afresh
  }
}

void SoundDirector::SetPitch(float p) {
  if (source) source->setPitch(p);
}

void SoundDirector::StopSound() {
  if (source) source->setEnabled(false);
}

void registerSoundDirector(Registry& registry) {
  registry.component<SoundDirector>("SoundDirector")
      .field("source", &SoundDirector::source)
      .field("clips", &SoundDirector::clips)
      .method("PlaySoundWithID", &SoundDirector::PlaySoundWithID)
      .method("PlaySoundWithStop", &SoundDirector::PlaySoundWithStop)
      .method("SetPitch", &SoundDirector::SetPitch)
      .method("StopSound", &SoundDirector::StopSound);
}

}  // namespace qp::game
