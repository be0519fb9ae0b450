#pragma once
// Plays the audio sources' clips through SDL2_mixer: each clip is a sound chunk, loaded once
// per file and kept, played on a mixer channel of its own. Volume 0..1 becomes the mixer's
// 0..128. Pitch is not applied: the mixer has no resampling per channel, so clips play at
// their recorded pitch (the game uses pitch only for small variations).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/SdlHandles.h"
#include "engine/audio/AudioBackend.h"

namespace qp::app {

class SdlAudioBackend : public AudioBackend {
 public:
  // Null when there is no sound device; `error` says why, and the game plays silently.
  static std::unique_ptr<SdlAudioBackend> open(std::string contentRoot, std::string& error);
  ~SdlAudioBackend() override;

  int play(const std::string& clip, float volume, float pitch, bool loop) override;
  void stop(int voice) override;
  bool isPlaying(int voice) const override;
  void setVolume(int voice, float volume) override;
  void setPitch(int voice, float pitch) override;

  static int mixerVolume(float volume);

 private:
  explicit SdlAudioBackend(std::string contentRoot) : contentRoot_(std::move(contentRoot)) {}
  Mix_Chunk* chunk(const std::string& clip);
  // The channel a voice plays on while it is the channel's latest voice; -1 when it is not.
  int channelOf(int voice) const;

  std::string contentRoot_;
  bool deviceOpen_ = false;
  bool keepAudioSystem_ = false;  // left to SDL_Quit after a failed open
  std::map<std::string, ChunkPtr> chunks_;  // null: the file could not be read (reported once)
  std::vector<int> channelVoice_;           // the voice last started on each channel
  int nextVoice_ = 1;
};

}  // namespace qp::app
