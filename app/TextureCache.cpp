#include "app/TextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <future>
#include <set>
#include <thread>

#include "app/SdlLibraries.h"
#include "app/SvgSize.h"
#include "engine/appsupport/Log.h"

namespace qp::app {

namespace {

// Worker threads rasterising a frame's new pictures at once. More than a few compete with the
// main thread and the graphics driver for little gain.
constexpr unsigned kMostWorkers = 4;
// Pictures of at least this many pixels are drawn in bands on the workers at once.
constexpr int kBandedPixels = 256 * 1024;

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
  SDL_Surface* s = img().LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return s;
}

// The picture drawn exactly `w` by `h`: its root element rewritten to that size with its
// proportions let go, since the library itself keeps them. A picture stretched on screen is
// stretched in its raster too, instead of being drawn for its longer stretch and squeezed on
// screen: a see-through square stretched over a wide screen is a screen's pixels, not a
// square as wide as the screen.
SDL_Surface* rasteriseExactly(const std::string& svg, const SvgSize& size, int w, int h) {
  return rasterise(svgBand(svg, size, w, h, 0, h), 0, 0);
}

std::size_t bytesOf(int w, int h) { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4; }

// A raster of one colour throughout (a see-through layer stretched over the screen) is kept as
// that one pixel, which the renderer stretches to the same picture: 4 bytes instead of a
// screen's worth. The scan stops at the first pixel that differs.
SDL_Surface* plainAsOnePixel(SDL_Surface* s) {
  if (!s || s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s) || (s->w == 1 && s->h == 1)) return s;
  const Uint32 first = *static_cast<const Uint32*>(s->pixels);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + std::ptrdiff_t(y) * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if (row[x] != first) return s;
  }
  SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, s->format->format);
  if (!one) return s;
  *static_cast<Uint32*>(one->pixels) = first;
  SDL_FreeSurface(s);
  return one;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::string contentRoot, std::size_t budgetBytes)
    : contentRoot_(std::move(contentRoot)), budget_(budgetBytes) {
  if (renderer) attach(renderer);
}

void TextureCache::attach(SDL_Renderer* renderer) {
  renderer_ = renderer;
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
    s.svgSize = *size;
    s.natural = {std::max(1, int(size->width)), std::max(1, int(size->height))};
    s.loaded = true;
    return s;
  }
  SurfacePtr png(img().Load(path.c_str()));
  if (!png) {
    fail(s, sprite, std::string(IMG_GetError()) + " (" + path + ")");
    return s;
  }
  s.natural = {png->w, png->h};
  s.loaded = s.natural.w > 0 && s.natural.h > 0;
  if (renderer_) {
    s.whole = toTexture(png.release());
    if (!s.whole) fail(s, sprite, std::string("no texture for it: ") + SDL_GetError());
  } else {
    s.pending = std::move(png);
  }
  if (!s.loaded) fail(s, sprite, "the picture has no size");
  return s;
}

PixelSize TextureCache::naturalSize(const std::string& sprite) {
  Source& s = source(sprite);
  return s.loaded ? s.natural : PixelSize{};
}

TextureCache::RasterKey TextureCache::rasterKey(const std::string& sprite, float w, float h) const {
  // The size drawn, in whole pixels, kept within what the renderer can hold.
  const float fit = std::min(1.0f, float(maxTextureSize_) / std::max(w, h));
  const int rw = std::clamp(int(std::ceil(w * fit - 0.01f)), 1, maxTextureSize_);
  const int rh = std::clamp(int(std::ceil(h * fit - 0.01f)), 1, maxTextureSize_);
  return {sprite, rw, rh};
}

void TextureCache::store(const RasterKey& key, SDL_Surface* surface) {
  ++rasterisations_;
  surface = plainAsOnePixel(surface);
  Raster& r = rasters_[key];
  r.bytes = surface ? bytesOf(surface->w, surface->h) : 0;
  if (surface && !renderer_) r.pending.reset(surface);
  else r.texture = toTexture(surface);
  r.failed = !r.texture && !r.pending;
  if (r.failed) {
    r.bytes = 0;  // nothing is kept for it
    Log::global().error("picture " + std::get<0>(key) + " cannot be drawn at " + std::to_string(std::get<1>(key)) + "x" +
                        std::to_string(std::get<2>(key)) + ": " + IMG_GetError());
  }
  budget_.use(key, r.bytes, frame_);
}

void TextureCache::prepare(const std::vector<Request>& requests) {
  struct Job {
    RasterKey key;
    const Source* source;
  };
  std::vector<Job> jobs;
  std::set<RasterKey> queued;
  for (const Request& r : requests) {
    Source& s = source(*r.sprite);
    if (!s.loaded || !s.svg || r.w <= 0 || r.h <= 0) continue;
    RasterKey key = rasterKey(*r.sprite, r.w, r.h);
    if (rasters_.count(key) || !queued.insert(key).second) continue;
    jobs.push_back({std::move(key), &s});
  }
  if (jobs.empty()) return;
  const unsigned workers = std::min<unsigned>(kMostWorkers, std::max(1u, std::thread::hardware_concurrency()));

  // A large picture (a screen's background) is drawn in bands, one a worker, so that it does not
  // keep the others waiting; a small one whole.
  struct Piece {
    std::size_t job;
    int top = 0, rows = 0;  // rows 0: the whole picture
    std::string band;
    SDL_Surface* surface = nullptr;
  };
  std::vector<Piece> pieces;
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    const auto& [key, s] = jobs[j];
    const int w = std::get<1>(key), h = std::get<2>(key);
    const int bands = workers > 1 && w * h >= kBandedPixels ? int(workers) : 1;
    if (bands == 1) {
      pieces.push_back({j, 0, 0, {}});
      continue;
    }
    for (int b = 0; b < bands; ++b) {
      const int top = h * b / bands, rows = h * (b + 1) / bands - top;
      pieces.push_back({j, top, rows, svgBand(s->bytes, s->svgSize, w, h, top, rows)});
    }
  }
  // Pieces are taken in turn by whoever is free: the larger ones first.
  std::stable_sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) {
    auto area = [&](const Piece& p) {
      return std::size_t(std::get<1>(jobs[p.job].key)) * std::size_t(p.rows ? p.rows : std::get<2>(jobs[p.job].key));
    };
    return area(a) > area(b);
  });
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next++) < pieces.size();) {
      Piece& p = pieces[i];
      const Job& job = jobs[p.job];
      p.surface = p.rows == 0 ? rasteriseExactly(job.source->bytes, job.source->svgSize, std::get<1>(job.key),
                                                 std::get<2>(job.key))
                              : rasterise(p.band, 0, 0);
    }
  };
  std::vector<std::future<void>> running;
  for (unsigned w = 1; w < std::min<unsigned>(workers, unsigned(pieces.size())); ++w)
    running.push_back(std::async(std::launch::async, work));
  work();
  for (auto& f : running) f.get();

  // The bands of each banded picture stacked into one surface.
  std::vector<SDL_Surface*> whole(jobs.size(), nullptr);
  std::vector<bool> broken(jobs.size(), false);
  for (Piece& p : pieces) {
    if (p.rows == 0) {
      whole[p.job] = p.surface;
      continue;
    }
    SurfacePtr band(p.surface);
    const RasterKey& key = jobs[p.job].key;
    if (!band) {
      broken[p.job] = true;
      continue;
    }
    if (!whole[p.job])
      whole[p.job] = SDL_CreateRGBSurfaceWithFormat(0, std::get<1>(key), std::get<2>(key), 32, band->format->format);
    if (!whole[p.job]) {
      broken[p.job] = true;
      continue;
    }
    SDL_SetSurfaceBlendMode(band.get(), SDL_BLENDMODE_NONE);
    SDL_Rect at{0, p.top, band->w, band->h};
    SDL_BlitSurface(band.get(), nullptr, whole[p.job], &at);
  }
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    if (broken[j]) {
      SDL_FreeSurface(whole[j]);
      whole[j] = nullptr;
    }
    store(jobs[j].key, whole[j]);
  }
}

SDL_Texture* TextureCache::texture(const std::string& sprite, float w, float h) {
  Source& s = source(sprite);
  if (!s.loaded) return nullptr;
  if (!s.svg) {
    if (!s.whole && s.pending && renderer_) s.whole = toTexture(s.pending.release());
    return s.whole.get();
  }
  const RasterKey key = rasterKey(sprite, w, h);
  auto it = rasters_.find(key);
  if (it == rasters_.end()) {
    store(key, rasteriseExactly(s.bytes, s.svgSize, std::get<1>(key), std::get<2>(key)));
    it = rasters_.find(key);
  } else {
    budget_.use(key, it->second.bytes, frame_);
  }
  Raster& r = it->second;
  if (!r.texture && r.pending && renderer_) r.texture = toTexture(r.pending.release());
  return r.texture.get();
}

void TextureCache::endFrame() {
  for (const RasterKey& k : budget_.evict(frame_)) rasters_.erase(k);
  ++frame_;
}

}  // namespace qp::app
