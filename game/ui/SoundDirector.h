#pragma once
// Plays numbered clips on one audio source, for animation events and interface controls.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qp {
class Registry;
}

namespace qp::game {

class SoundDirector : public Component {
 public:
  Ref<AudioSource> source;          // the object's own source once created (none without one)
  std::vector<std::string> clips;   // indexed by sound id

  // Plays clip `id` unless that very clip is playing now.
  void PlaySoundWithID(int id);
  // Plays clip `id` from its start, interrupting whatever plays.
  void PlaySoundWithStop(int id);
  void SetPitch(float p);
  // Disables the source, which silences it.
  void StopSound();

 protected:
  void onCreate() override;

 private:
  const std::string* clipOf(int id) const;
};

void registerSoundDirector(Registry& registry);

}  // namespace qp::game
