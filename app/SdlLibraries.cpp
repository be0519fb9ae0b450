/*
 * Finds the picture, font and sound functions with dlopen and dlsym and keeps them in file-local
 * tables. An accessor such as img() calls its opener, which runs the matching fill function once;
 * that asks RuntimeLibrary::symbol for each name. The first failure becomes a text, which the
 * openers return and the accessors throw.
 */
#include "app/SdlLibraries.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>

namespace qp::app {

namespace {

// Nothing here calls dlclose, so the pointers in the tables stay valid until the process ends.
RuntimeLibrary imageLib{"libSDL2_image-2.0.so.0"}, fontLib{"libSDL2_ttf-2.0.so.0"}, soundLib{"libSDL2_mixer-2.0.so.0"};
ImageLibrary image;
FontLibrary font;
SoundLibrary sound;
std::string picturesProblem, soundProblem;
// The tables and problem texts are written only under these flags, so they can be read without a
// lock once call_once has returned.
std::once_flag picturesOnce, soundOnce;

// QP_FIND(imageLib, image, IMG_, Load) becomes imageLib.find(image.Load, "IMG_Load"), so a field's
// name must match the library's.
#define QP_FIND(lib, table, prefix, name) lib.find(table.name, #prefix #name)

void openPictures() {
  QP_FIND(imageLib, image, IMG_, Load);
  QP_FIND(imageLib, image, IMG_, LoadSizedSVG_RW);
  QP_FIND(imageLib, image, IMG_, SavePNG);
  decltype(&IMG_Init) imageInit = nullptr;
  imageLib.find(imageInit, "IMG_Init");
  QP_FIND(fontLib, font, TTF_, OpenFont);
  QP_FIND(fontLib, font, TTF_, CloseFont);
  QP_FIND(fontLib, font, TTF_, SetFontSize);
  QP_FIND(fontLib, font, TTF_, SetFontWrappedAlign);
  QP_FIND(fontLib, font, TTF_, RenderUTF8_Blended_Wrapped);
  QP_FIND(fontLib, font, TTF_, GlyphIsProvided32);
  decltype(&TTF_Init) fontInit = nullptr;
  fontLib.find(fontInit, "TTF_Init");
  // The start functions may be null until both problem texts are known to be empty, so they are
  // called only after those two tests.
  if (!imageLib.problem().empty()) picturesProblem = imageLib.problem();
  else if (!fontLib.problem().empty()) picturesProblem = fontLib.problem();
  else if ((imageInit(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
    picturesProblem = std::string("the picture library cannot read PNG files: ") + SDL_GetError();
  else if (fontInit() != 0)
    picturesProblem = std::string("the font library cannot start: ") + SDL_GetError();
}

void openSound() {
  QP_FIND(soundLib, sound, Mix_, Init);
  QP_FIND(soundLib, sound, Mix_, Quit);
  QP_FIND(soundLib, sound, Mix_, OpenAudio);
  QP_FIND(soundLib, sound, Mix_, CloseAudio);
  QP_FIND(soundLib, sound, Mix_, AllocateChannels);
  QP_FIND(soundLib, sound, Mix_, LoadWAV_RW);
  QP_FIND(soundLib, sound, Mix_, FreeChunk);
  QP_FIND(soundLib, sound, Mix_, PlayChannelTimed);
  QP_FIND(soundLib, sound, Mix_, HaltChannel);
  QP_FIND(soundLib, sound, Mix_, Playing);
  QP_FIND(soundLib, sound, Mix_, Volume);
  soundProblem = soundLib.problem();
}

#undef QP_FIND

}  // namespace

// The library is opened at the first lookup. A failed dlopen leaves problem_ set, so later lookups
// return null without trying again.
void* RuntimeLibrary::symbol(const char* name) {
  if (!handle_ && problem_.empty()) {
    handle_ = dlopen(file_, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) problem_ = std::string("the library ") + file_ + " cannot be opened: " + dlerror();
  }
  if (!handle_) return nullptr;
  void* f = dlsym(handle_, name);
  // Later lookups still run after a missing function, but only the first one missing is named.
  if (!f && problem_.empty()) problem_ = std::string("the library ") + file_ + " has no function " + name;
  return f;
}

std::string openPictureAndFontLibraries() {
  // A second thread arriving during the first call waits here until the tables are filled.
  std::call_once(picturesOnce, openPictures);
  return picturesProblem;
}

std::string openSoundLibrary() {
  std::call_once(soundOnce, openSound);
  return soundProblem;
}

const ImageLibrary& img() {
  if (std::string p = openPictureAndFontLibraries(); !p.empty()) throw std::runtime_error(p);
  return image;
}
const FontLibrary& ttf() {
  if (std::string p = openPictureAndFontLibraries(); !p.empty()) throw std::runtime_error(p);
  return font;
}
const SoundLibrary& mix() {
  if (std::string p = openSoundLibrary(); !p.empty()) throw std::runtime_error(p);
  return sound;
}

}  // namespace qp::app
