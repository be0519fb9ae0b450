#include "app/TextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <future>
#include <set>
#include <thread>

#include "app/SvgSize.h"
#include "engine/appsupport/Log.h"

namespace qp::app {

namespace {

// Worker threads rasterising a frame's new pictures at once. More than a few compete with the
// main thread and the graphics driver for little gain.
constexpr unsigned kMostWorkers = 4;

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

// Safe on any thread: it reads only `svg` and makes a fresh surface.
SDL_Surface* rasterise(const std::string& svg, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return s;
}

// The library keeps the proportions for the smaller of the two scales; ask for one side only.
SDL_Surface* rasteriseKey(const std::string& svg, int w, int h, bool byWidth) {
  return byWidth ? rasterise(svg, w, 0) : rasterise(svg, 0, h);
}

std::size_t bytesOf(int w, int h) { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4; }

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::string contentRoot, std::size_t budgetBytes)
    : renderer_(renderer), contentRoot_(std::move(contentRoot)), budget_(budgetBytes) {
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
  Log::global().error("picture " + sprite + " cannot be shown: " + why);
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
    std::string why;
    const std::optional<SvgSize> size = readSvgSize(s.bytes, why);
    if (!size) {
      fail(s, sprite, why + " (" + path + ")");
      return s;
    }
    // The picture library truncates the size it reads to whole pixels, at least one.
    s.natural = {std::max(1, int(size->width)), std::max(1, int(size->height))};
    s.loaded = true;
    return s;
  }
  s.whole = toTexture(IMG_Load(path.c_str()));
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

TextureCache::RasterKey TextureCache::rasterKey(const std::string& sprite, const Source& s, float w, float h,
                                                bool& byWidth) const {
  // The scale of the longer stretch, kept within what the renderer can hold.
  float scale = std::max(w / s.natural.w, h / s.natural.h);
  scale = std::min(scale, float(maxTextureSize_) / std::max(s.natural.w, s.natural.h));
  byWidth = w / s.natural.w >= h / s.natural.h;
  const int rw = std::max(1, int(std::ceil(s.natural.w * scale - 0.01f)));
  const int rh = std::max(1, int(std::ceil(s.natural.h * scale - 0.01f)));
  return {sprite, rw, rh};
}

void TextureCache::store(const RasterKey& key, SDL_Surface* surface) {
  ++rasterisations_;
  Raster& r = rasters_[key];
  r.texture = toTexture(surface);
  if (!r.texture)
    Log::global().error("picture " + std::get<0>(key) + " cannot be drawn at " + std::to_string(std::get<1>(key)) + "x" +
                        std::to_string(std::get<2>(key)) + ": " + IMG_GetError());
  budget_.use(key, r.texture ? bytesOf(std::get<1>(key), std::get<2>(key)) : 0, frame_);
}

void TextureCache::prepare(const std::vector<Request>& requests) {
  struct Job {
    RasterKey key;
    const std::string* svg;
    bool byWidth;
  };
  std::vector<Job> jobs;
  std::set<RasterKey> queued;
  for (const Request& r : requests) {
    Source& s = source(*r.sprite);
    if (!s.loaded || !s.svg || r.w <= 0 || r.h <= 0) continue;
    bool byWidth = true;
    RasterKey key = rasterKey(*r.sprite, s, r.w, r.h, byWidth);
    if (rasters_.count(key) || !queued.insert(key).second) continue;
    jobs.push_back({std::move(key), &s.bytes, byWidth});
  }
  if (jobs.empty()) return;
  // One job is drawn here; more are shared out between workers, each taking every n-th.
  const unsigned workers = getenv("QP_W1") ? 1u : std::min<unsigned>({kMostWorkers, std::max(1u, std::thread::hardware_concurrency()),
                                               static_cast<unsigned>(jobs.size())});
  std::vector<SDL_Surface*> surfaces(jobs.size(), nullptr);
  auto work = [&](unsigned first) {
    for (std::size_t i = first; i < jobs.size(); i += workers)
      surfaces[i] = rasteriseKey(*jobs[i].svg, std::get<1>(jobs[i].key), std::get<2>(jobs[i].key), jobs[i].byWidth);
  };
  std::vector<std::future<void>> running;
  for (unsigned w = 1; w < workers; ++w) running.push_back(std::async(std::launch::async, work, w));
  work(0);
  for (auto& f : running) f.get();
  for (std::size_t i = 0; i < jobs.size(); ++i) store(jobs[i].key, surfaces[i]);
}

SDL_Texture* TextureCache::texture(const std::string& sprite, float w, float h) {
  Source& s = source(sprite);
  if (!s.loaded) return nullptr;
  if (!s.svg) return s.whole.get();
  bool byWidth = true;
  const RasterKey key = rasterKey(sprite, s, w, h, byWidth);
  auto it = rasters_.find(key);
  if (it == rasters_.end()) {
    store(key, rasteriseKey(s.bytes, std::get<1>(key), std::get<2>(key), byWidth));
    it = rasters_.find(key);
  } else {
    budget_.use(key, it->second.texture ? bytesOf(std::get<1>(key), std::get<2>(key)) : 0, frame_);
  }
  return it->second.texture.get();
}

void TextureCache::endFrame() {
  if (getenv("QP_BUD") && frame_ % 120 == 0) fprintf(stderr, "bytes %zu frame %zu\n", budget_.totalBytes(), budget_.bytesUsedIn(frame_));
  for (const RasterKey& k : budget_.evict(frame_)) rasters_.erase(k);
  ++frame_;
}

}  // namespace qp::app
