#pragma once
// The pictures of the interface and the world as textures. An SVG is rasterised for the size it
// is drawn at (IMG_LoadSizedSVG_RW), so it is sharp on any screen; its natural size is read from
// its text, never by drawing it. A PNG is loaded once as it is. Rasters are cached by file and
// size, one copy each; when their bytes pass the budget the least recently drawn are dropped
// (MemoryBudget), so resizing the window does not pile up rasters of every size it passed
// through, and a picture that is off screen for a while is still there when it comes back.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/MemoryBudget.h"
#include "app/SdlHandles.h"
#include "app/SdlWindow.h"
#include "app/SvgSize.h"

namespace qp::app {

class TextureCache {
 public:
  // Bytes of rasters kept before the least recently drawn are dropped, at the least; a large
  // screen gets more (budgetFor).
  static constexpr std::size_t kDefaultBudget = std::size_t(8) << 20;
  // Twice the screen's own pixels: a level's frame draws about two thirds of a screen's worth
  // of picture pixels, a screen of menus a little more, so the pictures of the last screen or
  // two stay while those of screens long left go.
  static std::size_t budgetFor(int screenW, int screenH) {
    return std::max(kDefaultBudget, std::size_t(2) * 4 * std::size_t(std::max(screenW, 0)) * std::size_t(std::max(screenH, 0)));
  }
  void setBudget(std::size_t bytes) { budget_.setBudget(bytes); }

  // Without a renderer yet (null), pictures are read and rasterised into surfaces, which become
  // textures once attach() has given the renderer: the game's first frame is prepared while the
  // window's renderer is still being made.
  TextureCache(SDL_Renderer* renderer, std::string contentRoot, std::size_t budgetBytes = kDefaultBudget);
  void attach(SDL_Renderer* renderer);

  // The picture's own size: the SVG's width and height, the PNG's pixels. {0, 0} when the file
  // cannot be read (reported once).
  PixelSize naturalSize(const std::string& sprite);

  // A picture drawn `w` by `h` output pixels large.
  struct Request {
    const std::string* sprite;
    float w, h;
  };
  // Rasterises the SVGs of `requests` that have no raster of their size yet, several at a
  // time on worker threads (the textures are made here, on the calling thread). Called with a
  // frame's pictures before it is drawn, so that a frame showing many new pictures (the first,
  // a new level, a resize) does not draw them one after the other.
  void prepare(const std::vector<Request>& requests);

  // A texture to draw the picture `w` by `h` output pixels large, or null when it cannot be
  // read. An SVG is rasterised at exactly that size, stretched with it when it is drawn out of
  // its proportions, so the texture is drawn one texel to a pixel.
  SDL_Texture* texture(const std::string& sprite, float w, float h);
  // Ends a frame: drops the least recently drawn rasters while they are over the budget.
  void endFrame();

  std::size_t rasterCount() const { return rasters_.size(); }
  std::size_t rasterBytes() const { return budget_.totalBytes(); }
  // How many SVG rasterisations were made since the start (each new size of each picture).
  std::uint64_t rasterisations() const { return rasterisations_; }

 private:
  struct Source {
    bool loaded = false;  // false: the file could not be read or decoded
    bool svg = false;
    std::string bytes;    // an SVG's text, rasterised for each new size
    SvgSize svgSize;      // its size and viewBox as its text gives them
    PixelSize natural;
    TexturePtr whole;     // a PNG
    SurfacePtr pending;   // a PNG read before there was a renderer
  };
  using RasterKey = std::tuple<std::string, int, int>;
  struct Raster {
    TexturePtr texture;
    SurfacePtr pending;   // rasterised before there was a renderer
    bool failed = false;  // this size could not be drawn (reported once)
    std::size_t bytes = 0;  // of its pixels: one pixel's for a picture of one colour
  };

  Source& source(const std::string& sprite);
  void fail(Source& s, const std::string& sprite, const std::string& why);
  TexturePtr toTexture(SDL_Surface* surface);
  // The raster size for drawing the SVG `w` by `h` pixels.
  RasterKey rasterKey(const std::string& sprite, float w, float h) const;
  void store(const RasterKey& key, SDL_Surface* surface);

  SDL_Renderer* renderer_ = nullptr;
  std::string contentRoot_;
  int maxTextureSize_ = 4096;
  std::map<std::string, Source> sources_;
  std::map<RasterKey, Raster> rasters_;
  MemoryBudget<RasterKey> budget_;
  std::uint64_t frame_ = 0;
  std::uint64_t rasterisations_ = 0;
};

}  // namespace qp::app
