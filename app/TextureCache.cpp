#include "app/TextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/appsupport/Log.h"

namespace qp::app {

namespace {

bool endsWithSvg(const std::string& file) {
  const std::string ext = std::filesystem::path(file).extension().string();
  return ext == ".svg" || ext == ".SVG";
}

bool readWhole(const std::string& path, std::string& out) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return false;
  const Sint64 size = SDL_RWsize(rw);
  out.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
  const bool ok = size >= 0 && SDL_RWread(rw, out.data(), 1, out.size()) == out.size();
  SDL_RWclose(rw);
  return ok;
}

SDL_Surface* rasterise(const std::string& svg, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return s;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::string contentRoot)
    : renderer_(renderer), contentRoot_(std::move(contentRoot)) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0)
    maxTextureSize_ = std::min(info.max_texture_width, info.max_texture_height);
}

TexturePtr TextureCache::toTexture(SDL_Surface* surface) {
  SurfacePtr owned(surface);
  if (!surface) return nullptr;
  TexturePtr t(SDL_CreateTextureFromSurface(renderer_, surface));
  if (t) SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
  return t;
}

void TextureCache::fail(Source& s, const std::string& sprite, const std::string& why) {
  s.loaded = false;
  Log::global().error("interface picture " + sprite + " cannot be shown: " + why);
}

TextureCache::Source& TextureCache::source(const std::string& sprite) {
  auto [it, fresh] = sources_.try_emplace(sprite);
  Source& s = it->second;
  if (!fresh) return s;
  const std::string path = (std::filesystem::path(contentRoot_) / sprite).string();
  s.svg = endsWithSvg(sprite);
  if (s.svg) {
    if (!readWhole(path, s.bytes)) {
      fail(s, sprite, "no readable file at " + path);
      return s;
    }
    s.whole = toTexture(rasterise(s.bytes, 0, 0));
  } else {
    s.whole = toTexture(IMG_Load(path.c_str()));
  }
  if (!s.whole) {
    fail(s, sprite, std::string(IMG_GetError()) + " (" + path + ")");
    return s;
  }
  SDL_QueryTexture(s.whole.get(), nullptr, nullptr, &s.natural.w, &s.natural.h);
  s.loaded = s.natural.w > 0 && s.natural.h > 0;
  if (!s.loaded) fail(s, sprite, "the picture has no size");
  return s;
}

PixelSize TextureCache::naturalSize(const std::string& sprite) {
  Source& s = source(sprite);
  return s.loaded ? s.natural : PixelSize{};
}

SDL_Texture* TextureCache::texture(const std::string& sprite, float w, float h) {
  Source& s = source(sprite);
  if (!s.loaded) return nullptr;
  if (!s.svg) return s.whole.get();
  // The scale of the longer stretch, kept within what the renderer can hold.
  float scale = std::max(w / s.natural.w, h / s.natural.h);
  scale = std::min(scale, float(maxTextureSize_) / std::max(s.natural.w, s.natural.h));
  const bool byWidth = w / s.natural.w >= h / s.natural.h;
  const int rw = std::max(1, int(std::ceil(s.natural.w * scale - 0.01f)));
  const int rh = std::max(1, int(std::ceil(s.natural.h * scale - 0.01f)));
  if (rw == s.natural.w && rh == s.natural.h) return s.whole.get();

  auto [it, fresh] = rasters_.try_emplace(RasterKey{sprite, rw, rh});
  Raster& r = it->second;
  r.lastUsed = frame_;
  if (fresh) {
    // The library keeps the proportions for the smaller of the two scales; ask for one side only.
    r.texture = toTexture(byWidth ? rasterise(s.bytes, rw, 0) : rasterise(s.bytes, 0, rh));
    if (!r.texture) Log::global().error("interface picture " + sprite + " cannot be drawn at " + std::to_string(rw) +
                                        "x" + std::to_string(rh) + ": " + IMG_GetError());
  }
  return r.texture ? r.texture.get() : s.whole.get();
}

void TextureCache::endFrame() {
  ++frame_;
  if (frame_ % 30 != 0) return;
  std::erase_if(rasters_, [&](const auto& entry) { return frame_ - entry.second.lastUsed > kKeepFrames; });
}

}  // namespace qp::app
