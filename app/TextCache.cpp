/*
 * Draws each distinct label once and hands out its texture again on later calls. label looks the
 * key up, asks font for a face at the right size only when the label is new, and marks the entry
 * as used in the current frame. endFrame drops what the budget gives up and moves the frame count
 * on, so it belongs after a frame's drawing. A Label only borrows its texture, which endFrame may
 * destroy.
 */
#include "app/TextCache.h"

#include "app/SdlLibraries.h"
#include "engine/appsupport/Log.h"

namespace qp::app {

TextCache::TextCache(SDL_Renderer* renderer, std::size_t budgetBytes) : renderer_(renderer), budget_(budgetBytes) {}

std::string TextCache::checkFonts() {
  std::string missing;
  for (const char* path : {kRegularFont, kBoldFont}) {
    FontPtr f(ttf().OpenFont(path, 12));
    std::string problem;
    if (!f) problem = std::string("cannot open the font ") + path + ": " + TTF_GetError();
    // The Russian texts need Cyrillic; a font without it would draw empty boxes.
    else if (!ttf().GlyphIsProvided32(f.get(), 0x0416)) problem = std::string("the font ") + path + " has no Cyrillic letters";
    if (!problem.empty()) missing += (missing.empty() ? "" : "; ") + problem;
  }
  if (!missing.empty()) missing += " (the fonts come with Debian's package fonts-dejavu-core)";
  return missing;
}

TTF_Font* TextCache::font(int pixelSize, bool bold) {
  Font& f = fonts_[bold ? 1 : 0];
  if (!f.font && !f.failed) {
    // SDL_ttf's sizes are points at 72 dots per inch: one point is one pixel.
    f.font.reset(ttf().OpenFont(bold ? kBoldFont : kRegularFont, pixelSize));
    f.size = pixelSize;
    // Remembered so that a missing file is not opened again for every new label.
    f.failed = !f.font;
    if (f.failed && !reportedMissingFont_) {
      reportedMissingFont_ = true;
      Log::global().error(std::string("interface text cannot be drawn: ") + TTF_GetError());
    }
  }
  if (!f.font) return nullptr;
  // One face for every size: each face of its own held a megabyte of tables and caches.
  if (f.size != pixelSize) {
    // On failure f.size keeps its old value, so the next call tries again.
    if (ttf().SetFontSize(f.font.get(), pixelSize) != 0) return nullptr;
    f.size = pixelSize;
  }
  return f.font.get();
}

Label TextCache::label(const std::string& text, int pixelSize, bool bold, int wrapWidth, LineAlign align) {
  if (text.empty() || pixelSize < 1 || !renderer_) return {};
  LabelKey key{text, pixelSize, bold, wrapWidth, align};
  auto [it, fresh] = labels_.try_emplace(key);
  Entry& e = it->second;
  // A label that could not be drawn keeps its empty entry, so it isn't tried or logged again while
  // that entry lasts.
  if (fresh) {
    if (TTF_Font* f = font(pixelSize, bold)) {
      // The face is shared by labels of every alignment, so this is set before each rendering.
      ttf().SetFontWrappedAlign(f, align == LineAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                 : align == LineAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                              : TTF_WRAPPED_ALIGN_RIGHT);
      SurfacePtr s(ttf().RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  static_cast<Uint32>(wrapWidth > 0 ? wrapWidth : 0)));
      if (s) {
        e.texture.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
        e.w = s->w;
        e.h = s->h;
        if (e.texture) SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
      } else {
        Log::global().error("interface text \"" + text + "\" cannot be drawn: " + TTF_GetError());
      }
    }
  }
  // Done for old labels too, to keep their last use current. At 4 bytes a pixel, 200 by 20 counts
  // as 16000.
  budget_.use(key, static_cast<std::size_t>(e.w) * static_cast<std::size_t>(e.h) * 4, frame_);
  return {e.texture.get(), e.w, e.h};
}

void TextCache::endFrame() {
  for (const LabelKey& k : budget_.evict(frame_)) labels_.erase(k);
  ++frame_;
}

}  // namespace qp::app
