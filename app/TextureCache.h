#pragma once
// The pictures of the interface as textures. An SVG is rasterised for the size it is drawn at
// (IMG_LoadSizedSVG_RW), so it is sharp on any screen; a PNG is loaded once as it is. Rasters
// are cached by file and size; those no frame has drawn for a while are dropped, so that
// resizing the window does not pile up rasters of every size it passed through.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "app/SdlHandles.h"
#include "app/SdlWindow.h"

namespace qp::app {

class TextureCache {
 public:
  // Rasters unused for this many frames are dropped.
  static constexpr std::uint64_t kKeepFrames = 120;

  TextureCache(SDL_Renderer* renderer, std::string contentRoot);

  // The picture's own size: the SVG's width and height, the PNG's pixels. {0, 0} when the file
  // cannot be read (reported once).
  PixelSize naturalSize(const std::string& sprite);
  // A texture to draw the picture `w` by `h` output pixels large, or null when it cannot be
  // read. An SVG is rasterised at the scale of its longer stretch and keeps its proportions,
  // so the texture is never enlarged on screen, only narrowed in one direction when the
  // picture is stretched out of proportion.
  SDL_Texture* texture(const std::string& sprite, float w, float h);
  // Ends a frame: drops the rasters that have not been drawn for kKeepFrames frames.
  void endFrame();

  std::size_t rasterCount() const { return rasters_.size(); }

 private:
  struct Source {
    bool loaded = false;  // false: the file could not be read or decoded
    bool svg = false;
    std::string bytes;    // an SVG's text, rasterised again for each new size
    PixelSize natural;
    TexturePtr whole;     // a PNG, or an SVG at its natural size
  };
  struct Raster {
    TexturePtr texture;
    std::uint64_t lastUsed = 0;
  };
  using RasterKey = std::tuple<std::string, int, int>;

  Source& source(const std::string& sprite);
  void fail(Source& s, const std::string& sprite, const std::string& why);
  TexturePtr toTexture(SDL_Surface* surface);

  SDL_Renderer* renderer_;
  std::string contentRoot_;
  int maxTextureSize_ = 4096;
  std::map<std::string, Source> sources_;
  std::map<RasterKey, Raster> rasters_;
  std::uint64_t frame_ = 0;
};

}  // namespace qp::app
