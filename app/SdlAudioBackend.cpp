#include "app/SdlAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/SdlLibraries.h"
#include "engine/appsupport/Log.h"

namespace qp::app {

namespace {
constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;

// Whether SDL can open a sound device as the mixer asks for one; empty when it can, else why not.
std::string soundDeviceProblem() {
  SDL_AudioSpec wanted{}, got{};
  wanted.freq = MIX_DEFAULT_FREQUENCY;
  wanted.format = MIX_DEFAULT_FORMAT;
  wanted.channels = 2;
  wanted.samples = 1024;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_ANY_CHANGE);
  if (device == 0) return SDL_GetError();
  SDL_CloseAudioDevice(device);
  return "";
}
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(std::string contentRoot, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound: ") + SDL_GetError();
    return nullptr;
  }
  // SDL alone tries the device first: where there is none (a machine without sound, a
  // container), the mixer and the thirty-odd decoder libraries it brings are never loaded.
  // Where there is one it is opened twice, since the mixer cannot take over a device SDL
  // opened; that happens on the start-up worker, beside the making of the renderer.
  // Stopping the audio system after a failed open waits about 100 ms for a thread of SDL's
  // that has nothing to do, so it is left for SDL_Quit when the game ends.
  if (std::string why = soundDeviceProblem(); !why.empty()) {
    error = "no sound: the sound device cannot be opened: " + why;
    return nullptr;
  }
  if (std::string problem = openSoundLibrary(); !problem.empty()) {
    error = "no sound: " + problem;
    return nullptr;
  }
  std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend(std::move(contentRoot)));
  mix().Init(MIX_INIT_OGG);  // WAV needs no decoder; OGG clips play where Debian built it in
  if (mix().OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = std::string("no sound: the sound device cannot be opened: ") + Mix_GetError();
    b->keepAudioSystem_ = true;  // as above
    return nullptr;
  }
  b->deviceOpen_ = true;
  b->channelVoice_.assign(static_cast<std::size_t>(mix().AllocateChannels(kFirstChannels)), 0);
  return b;
}

SdlAudioBackend::~SdlAudioBackend() {
  if (deviceOpen_) {
    mix().HaltChannel(-1);
    chunks_.clear();
    mix().CloseAudio();
  }
  mix().Quit();
  if (!keepAudioSystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioBackend::mixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

Mix_Chunk* SdlAudioBackend::chunk(const std::string& clip) {
  auto [it, fresh] = chunks_.try_emplace(clip);
  if (fresh) {
    const std::string path = (std::filesystem::path(contentRoot_) / clip).string();
    it->second.reset(mix().LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1));
    if (!it->second) Log::global().error("sound " + clip + " cannot be played: " + Mix_GetError() + " (" + path + ")");
  }
  return it->second.get();
}

int SdlAudioBackend::play(const std::string& clip, float volume, float, bool loop) {
  Mix_Chunk* c = chunk(clip);
  if (!c) return 0;
  int channel = mix().PlayChannelTimed(-1, c, loop ? -1 : 0, -1);
  if (channel < 0 && channelVoice_.size() < kMostChannels) {
    // Every channel is busy: add more rather than cut a sound short.
    const int more = std::min<int>(static_cast<int>(channelVoice_.size()) * 2, kMostChannels);
    channelVoice_.resize(static_cast<std::size_t>(mix().AllocateChannels(more)), 0);
    channel = mix().PlayChannelTimed(-1, c, loop ? -1 : 0, -1);
  }
  if (channel < 0 || channel >= static_cast<int>(channelVoice_.size())) return 0;
  mix().Volume(channel, mixerVolume(volume));
  const int voice = nextVoice_++;
  channelVoice_[static_cast<std::size_t>(channel)] = voice;
  return voice;
}

int SdlAudioBackend::channelOf(int voice) const {
  if (voice <= 0) return -1;
  auto it = std::find(channelVoice_.begin(), channelVoice_.end(), voice);
  return it == channelVoice_.end() ? -1 : static_cast<int>(it - channelVoice_.begin());
}

void SdlAudioBackend::stop(int voice) {
  if (int ch = channelOf(voice); ch >= 0) mix().HaltChannel(ch);
}

bool SdlAudioBackend::isPlaying(int voice) const {
  const int ch = channelOf(voice);
  return ch >= 0 && mix().Playing(ch) != 0;
}

void SdlAudioBackend::setVolume(int voice, float volume) {
  if (int ch = channelOf(voice); ch >= 0) mix().Volume(ch, mixerVolume(volume));
}

void SdlAudioBackend::setPitch(int, float) {}

}  // namespace qp::app
