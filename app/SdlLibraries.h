#pragma once
// The picture, font and sound libraries (SDL_image, SDL_ttf, SDL_mixer) are opened while the
// game runs rather than linked to it. With what they pull in (decoders for a dozen picture and
// sound formats, a MIDI synthesizer, a text shaper) loading them took about 15 ms before main()
// ran; the window now opens them on its starting worker while its renderer is being made, so
// they cost nothing on the way to the first frame. Each library is one table of the functions
// the front end calls, named as the library names them without its prefix.
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

namespace qp::app {

// A shared library opened while the game runs (on first use), its functions found by name.
class RuntimeLibrary {
 public:
  explicit RuntimeLibrary(const char* file) : file_(file) {}
  // Sets `f` to the function `name`, or null; the first thing missing is kept in problem().
  template <class F>
  void find(F& f, const char* name) {
    f = reinterpret_cast<F>(symbol(name));
  }
  // Empty while everything asked for was found.
  const std::string& problem() const { return problem_; }

 private:
  void* symbol(const char* name);
  const char* file_;
  void* handle_ = nullptr;
  std::string problem_;
};

struct ImageLibrary {
  decltype(&IMG_Load) Load;
  decltype(&IMG_LoadSizedSVG_RW) LoadSizedSVG_RW;
  decltype(&IMG_SavePNG) SavePNG;
};

struct FontLibrary {
  decltype(&TTF_OpenFont) OpenFont;
  decltype(&TTF_CloseFont) CloseFont;
  decltype(&TTF_SetFontSize) SetFontSize;
  decltype(&TTF_SetFontWrappedAlign) SetFontWrappedAlign;
  decltype(&TTF_RenderUTF8_Blended_Wrapped) RenderUTF8_Blended_Wrapped;
  decltype(&TTF_GlyphIsProvided32) GlyphIsProvided32;
};

struct SoundLibrary {
  decltype(&Mix_Init) Init;
  decltype(&Mix_Quit) Quit;
  decltype(&Mix_OpenAudio) OpenAudio;
  decltype(&Mix_CloseAudio) CloseAudio;
  decltype(&Mix_AllocateChannels) AllocateChannels;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
  decltype(&Mix_FreeChunk) FreeChunk;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
  decltype(&Mix_HaltChannel) HaltChannel;
  decltype(&Mix_Playing) Playing;
  decltype(&Mix_Volume) Volume;
};

// Opens the picture and font libraries and starts them (PNG reading, the font engine), once per
// process, from any thread. Empty when they are ready; else what is missing, for the player.
std::string openPictureAndFontLibraries();
// The same for the sound library; the game plays without sound when it is missing.
std::string openSoundLibrary();

// The tables, opening their library first when that has not happened yet. They throw
// std::runtime_error naming the library when it cannot be opened.
const ImageLibrary& img();
const FontLibrary& ttf();
const SoundLibrary& mix();

}  // namespace qp::app
