#include "app/Renderer.h"

#include <algorithm>
#include <cmath>

#include "app/UiGeometry.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace qp::app {

namespace {

// What the screen shows where no camera says otherwise.
constexpr Color kNoCameraBackground{0.1f, 0.1f, 0.15f, 1};
// A picture that cannot be read is drawn in this colour, so that it is noticed.
constexpr Color kMissingPicture{1, 0, 1, 1};

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// Whole pixels on every edge: a raster made for this size then lands pixel for pixel.
Rect snapped(const Rect& r) {
  const float x0 = std::round(r.x), y0 = std::round(r.y);
  return {x0, y0, std::round(r.x + r.w) - x0, std::round(r.y + r.h) - y0};
}

LineAlign lineAlignOf(TextAnchor a) {
  switch (static_cast<int>(a) % 3) {
    case 0: return LineAlign::Left;
    case 1: return LineAlign::Center;
    default: return LineAlign::Right;
  }
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, std::string contentRoot)
    : renderer_(renderer), textures_(renderer, std::move(contentRoot)), texts_(renderer) {
  SurfacePtr pixel(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32));
  if (pixel) {
    SDL_FillRect(pixel.get(), nullptr, SDL_MapRGBA(pixel->format, 255, 255, 255, 255));
    white_.reset(SDL_CreateTextureFromSurface(renderer_, pixel.get()));
    if (white_) SDL_SetTextureBlendMode(white_.get(), SDL_BLENDMODE_BLEND);
  }
}

void Renderer::draw(World& world, PixelSize output) {
  const Camera* camera = Camera::main();
  const Color bg = camera ? camera->backgroundColor : kNoCameraBackground;
  SDL_SetRenderDrawColor(renderer_, channel(bg.r), channel(bg.g), channel(bg.b), 255);
  SDL_RenderClear(renderer_);

  const float h = static_cast<float>(output.h);
  if (camera) drawSprites(world, *camera, h);
  for (const UiDrawItem& item : collectUiDrawList(world)) {
    if (item.color.a <= 0 || item.screenRect.w <= 0 || item.screenRect.h <= 0) continue;
    if (item.image) drawImage(item, h);
    else if (item.text) drawText(item, h);
  }
  textures_.endFrame();
  texts_.endFrame();
}

void Renderer::drawSprites(World& world, const Camera& camera, float screenHeight) {
  const float ppu = camera.pixelsPerUnit();
  for (const SpriteDrawItem& item : collectSpriteDrawList(world)) {
    if (item.color.a <= 0 || item.size.x <= 0 || item.size.y <= 0) continue;
    const Vec3 c = camera.WorldToScreenPoint(item.center);
    if (c.z < 0) continue;  // behind the camera
    const Rect screen = snapped({c.x - item.size.x * ppu * 0.5f, c.y - item.size.y * ppu * 0.5f, item.size.x * ppu,
                                 item.size.y * ppu});
    if (screen.w <= 0 || screen.h <= 0) continue;
    SDL_Texture* texture = white_.get();
    Color color = item.color;
    if (!item.picture.empty()) {
      if (textures_.naturalSize(item.picture).w > 0) texture = textures_.texture(item.picture, screen.w, screen.h);
      else color = {kMissingPicture.r, kMissingPicture.g, kMissingPicture.b, item.color.a};
    }
    if (!texture) continue;
    const Rect top = toTopLeft(screen, screenHeight);
    const SDL_FRect dest{top.x, top.y, top.w, top.h};
    SDL_SetTextureColorMod(texture, channel(color.r), channel(color.g), channel(color.b));
    SDL_SetTextureAlphaMod(texture, channel(color.a));
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dest, 0, nullptr,
                      item.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  }
}

void Renderer::drawImage(const UiDrawItem& item, float screenHeight) {
  const Image& image = *item.image;
  Rect r = item.rotation == 0 ? snapped(item.screenRect) : item.screenRect;
  SDL_Texture* texture = white_.get();
  Color color = item.color;
  if (!image.sprite.empty()) {
    const PixelSize natural = textures_.naturalSize(image.sprite);
    if (natural.w > 0) {
      if (image.preserveAspect) {
        const Rect& full = item.screenRect;
        const Vec2 pivot{(item.screenPivot.x - full.x) / full.w, (item.screenPivot.y - full.y) / full.h};
        r = keepAspect(r, float(natural.w), float(natural.h), pivot);
        if (item.rotation == 0) r = snapped(r);
      }
      texture = textures_.texture(image.sprite, r.w, r.h);
    } else {
      color = {kMissingPicture.r, kMissingPicture.g, kMissingPicture.b, item.color.a};
    }
  }
  if (!texture) return;
  Rect part{0, 0, 1, 1};
  if (image.type == ImageType::Filled) {
    const FilledPart filled = filledPart(r, image.fillMethod, image.fillAmount);
    r = filled.screen;
    part = filled.picture;
  }
  copy(texture, part, r, item, color, screenHeight);
}

void Renderer::drawText(const UiDrawItem& item, float screenHeight) {
  const Text& text = *item.text;
  const int pixels = static_cast<int>(std::lround(text.fontSize * item.scale));
  const Rect& r = item.screenRect;
  const int wrapWidth = static_cast<int>(std::lround(r.w));
  const LineAlign align = lineAlignOf(text.alignment);
  int size = pixels;
  Label label = texts_.label(text.text, size, text.bold, wrapWidth, align);
  // A text that wraps into more lines than its box holds (a long goal line, often in Russian)
  // is drawn smaller, down to half its size, until its lines fit the box's height.
  while (label.texture && label.h > r.h && size > pixels / 2 &&
         label.h > texts_.label(text.text, size, text.bold, 0, align).h) {
    size = std::max(pixels / 2, size * 9 / 10);
    label = texts_.label(text.text, size, text.bold, wrapWidth, align);
  }
  if (!label.texture) return;
  copy(label.texture, {0, 0, 1, 1}, placeText(r, float(label.w), float(label.h), text.alignment), item, item.color,
       screenHeight);
}

void Renderer::copy(SDL_Texture* texture, const Rect& part, Rect screen, const UiDrawItem& item, const Color& color,
                    float screenHeight) {
  if (screen.w <= 0 || screen.h <= 0) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  // Whole texels, at least one, inside the texture (the plain-colour pixel is one texel).
  auto span = [](float from, float length, int size, int& start, int& count) {
    start = std::clamp(static_cast<int>(std::lround(from * size)), 0, size - 1);
    count = std::clamp(static_cast<int>(std::lround(length * size)), 1, size - start);
  };
  SDL_Rect source;
  span(part.x, part.w, tw, source.x, source.w);
  span(part.y, part.h, th, source.y, source.h);
  const Rect top = toTopLeft(screen, screenHeight);
  const SDL_FRect dest{top.x, top.y, top.w, top.h};
  // The pivot from the destination's top left; SDL turns clockwise on a y-down screen, the
  // game counter-clockwise on a y-up one: the same turn with the opposite sign.
  const SDL_FPoint centre{item.screenPivot.x - screen.x, (screenHeight - item.screenPivot.y) - top.y};
  SDL_SetTextureColorMod(texture, channel(color.r), channel(color.g), channel(color.b));
  SDL_SetTextureAlphaMod(texture, channel(color.a));
  SDL_RenderCopyExF(renderer_, texture, &source, &dest, -item.rotation, &centre, SDL_FLIP_NONE);
}

}  // namespace qp::app
