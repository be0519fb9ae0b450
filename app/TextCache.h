#pragma once
// The interface's text as textures, rendered by SDL_ttf with DejaVu Sans (Debian's
// fonts-dejavu-core; it covers Latin and Cyrillic). Text is rendered white at the exact pixel
// size it is shown at, and tinted when drawn, so one texture serves every colour and fade.
// Labels are kept until their bytes pass a budget, then the least recently drawn are dropped
// (MemoryBudget). Each font is opened once and set to the size a new label needs.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "app/MemoryBudget.h"
#include "app/SdlHandles.h"

namespace qp::app {

enum class LineAlign { Left, Center, Right };

struct Label {
  SDL_Texture* texture = nullptr;  // null: nothing to draw (empty text, no font)
  int w = 0, h = 0;
};

class TextCache {
 public:
  static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  static constexpr std::size_t kDefaultBudget = std::size_t(8) << 20;

  explicit TextCache(SDL_Renderer* renderer, std::size_t budgetBytes = kDefaultBudget);
  void attach(SDL_Renderer* renderer) { renderer_ = renderer; }

  // Empty when both fonts can be opened and have Cyrillic letters, else what is wrong.
  static std::string checkFonts();

  // `text` (UTF-8) at a font size of `pixelSize` pixels, broken into lines no wider than
  // `wrapWidth` pixels (0: only at line breaks), the lines aligned as asked.
  Label label(const std::string& text, int pixelSize, bool bold, int wrapWidth, LineAlign align);
  void endFrame();

  std::size_t labelCount() const { return labels_.size(); }
  std::size_t labelBytes() const { return budget_.totalBytes(); }

 private:
  using LabelKey = std::tuple<std::string, int, bool, int, LineAlign>;
  struct Entry {
    TexturePtr texture;
    int w = 0, h = 0;
  };
  struct Font {
    FontPtr font;
    int size = 0;         // the pixel size it is set to
    bool failed = false;  // the file could not be opened (reported once)
  };
  TTF_Font* font(int pixelSize, bool bold);

  SDL_Renderer* renderer_ = nullptr;
  std::map<LabelKey, Entry> labels_;
  MemoryBudget<LabelKey> budget_;
  Font fonts_[2];  // regular, bold
  std::uint64_t frame_ = 0;
  bool reportedMissingFont_ = false;
};

}  // namespace qp::app
