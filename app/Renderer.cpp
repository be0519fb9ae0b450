/*
 * Turns the sprite and interface draw lists into one flat list of copies, plan_, and plays it back
 * in order, so the order of the list is the order of painting. The plan methods append copies, the
 * pictures among them go to the texture cache in one request, and drawCopy fetches each texture
 * and flips y for SDL. takeStill uses the same plan_ and sprites_ for its own pass, so it has to
 * finish before draw plans the frame. Copies hold raw pointers to picture names and textures and
 * do not keep them alive, so a plan must be drawn before either changes.
 */
#include "app/Renderer.h"

#include <algorithm>
#include <cmath>

#include "app/UiGeometry.h"
#include "engine/core/World.h"
#include "engine/appsupport/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldStills.h"
#include "engine/ui/TouchControl.h"

namespace qp::app {

namespace {

// What the screen shows where no camera says otherwise.
constexpr Color kNoCameraBackground{0.1f, 0.1f, 0.15f, 1};
// A picture that cannot be read is drawn in this colour, so that it is noticed.
constexpr Color kMissingPicture{1, 0, 1, 1};

// Clamped before the cast, since a colour may lie outside 0 to 1: 1.2 gives 255, and 0.5 gives
// 127.5, rounded to 128.
Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// Whole pixels on every edge: a raster made for this size then lands pixel for pixel.
Rect snapped(const Rect& r) {
  // The edges are rounded, not the width, so neighbours that share an edge still meet. With x 10.4
  // and w 5.3 the edges go to 10 and 16, a width of 6, where rounding the width alone would give
  // 5. A very thin rectangle can come out with width 0.
  const float x0 = std::round(r.x), y0 = std::round(r.y);
  return {x0, y0, std::round(r.x + r.w) - x0, std::round(r.y + r.h) - y0};
}

// Starts with the object itself and climbs through its parents, so a control's whole subtree
// counts as part of it.
bool underTouchControl(SceneObject* o) {
  for (; o; o = o->parent())
    if (o->getComponent<TouchControl>()) return true;
  return false;
}

// Relies on TextAnchor numbering its values in threes, left, centre, right: value 4 gives 4 % 3 =
// 1, Center.
LineAlign lineAlignOf(TextAnchor a) {
  switch (static_cast<int>(a) % 3) {
    case 0: return LineAlign::Left;
    case 1: return LineAlign::Center;
    default: return LineAlign::Right;
  }
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, std::string contentRoot)
    : renderer_(nullptr), textures_(nullptr, std::move(contentRoot)), texts_(renderer) {
  if (renderer) attach(renderer);
}

void Renderer::attach(SDL_Renderer* renderer) {
  renderer_ = renderer;
  textures_.attach(renderer);
  texts_.attach(renderer);
  SurfacePtr pixel(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32));
  // One white pixel serves for every plain colour, since tinting white gives exactly the tint.
  // Should making it fail, white_ stays null and drawCopy passes over the plain-colour copies.
  if (pixel) {
    SDL_FillRect(pixel.get(), nullptr, SDL_MapRGBA(pixel->format, 255, 255, 255, 255));
    white_.reset(SDL_CreateTextureFromSurface(renderer_, pixel.get()));
    if (white_) SDL_SetTextureBlendMode(white_.get(), SDL_BLENDMODE_BLEND);
  }
}

// Works without a renderer too: white_ is then null in the copies, which does no harm because
// prefetch draws nothing and draw plans afresh.
void Renderer::plan(World& world, PixelSize output, bool withText) {
  textures_.setBudget(TextureCache::budgetFor(output.w, output.h));
  plan_.clear();
  if (const Camera* camera = Camera::main()) planSprites(world, *camera);
  const bool touchShown = Application::global().touchControlsShown();
  for (const UiDrawItem& item : collectUiDrawList(world)) {
    if (item.color.a <= 0 || item.screenRect.w <= 0 || item.screenRect.h <= 0) continue;
    if (!touchShown && underTouchControl(item.object)) continue;
    // An item with an image is planned as that image alone, even if it also has text.
    if (item.image) planImage(item);
    else if (item.text && withText) planText(item);
  }
  std::vector<TextureCache::Request> pictures;
  for (const Copy& c : plan_)
    if (c.sprite) pictures.push_back({c.sprite, c.wantW, c.wantH});
  textures_.prepare(pictures);
}

void Renderer::prefetch(World& world, PixelSize output) { plan(world, output, false); }

SDL_Texture* Renderer::still(const std::string& name) const {
  auto it = stills_.find(name);
  return it == stills_.end() ? nullptr : it->second.get();
}

void Renderer::takeStill(World& world, PixelSize output, const std::string& name) {
  const Camera* camera = Camera::main();
  if (!camera || output.w <= 0 || output.h <= 0) return;
  TexturePtr target(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, output.w, output.h));
  if (!target || SDL_SetRenderTarget(renderer_, target.get()) != 0) return;  // no picture: its place stays empty
  const Color bg = camera->backgroundColor;
  SDL_SetRenderDrawColor(renderer_, channel(bg.r), channel(bg.g), channel(bg.b), 255);
  SDL_RenderClear(renderer_);
  // planSprites only appends, so copies left from the last plan have to go first.
  plan_.clear();
  planSprites(world, *camera);
  std::vector<TextureCache::Request> pictures;
  for (const Copy& c : plan_)
    if (c.sprite) pictures.push_back({c.sprite, c.wantW, c.wantH});
  textures_.prepare(pictures);
  for (const Copy& c : plan_) drawCopy(c, static_cast<float>(output.h));
  // Back to the window before anything else is drawn, or the frame would land in the still.
  SDL_SetRenderTarget(renderer_, nullptr);
  // A still taken again under the same name replaces the old texture and frees it.
  stills_[name] = std::move(target);
  WorldStills::of(world).noteTaken(name);
}

void Renderer::draw(World& world, PixelSize output) {
  // Stills come before the window is cleared and planned, because takeStill overwrites plan_ and
  // because this frame's images can then show them.
  if (WorldStills* stills = world.findExtension<WorldStills>())
    for (const std::string& name : stills->takeRequests()) takeStill(world, output, name);
  const Camera* camera = Camera::main();
  const Color bg = camera ? camera->backgroundColor : kNoCameraBackground;
  SDL_SetRenderDrawColor(renderer_, channel(bg.r), channel(bg.g), channel(bg.b), 255);
  SDL_RenderClear(renderer_);
  plan(world, output, true);
  const float h = static_cast<float>(output.h);
  for (const Copy& c : plan_) drawCopy(c, h);
  // Told last: the plan's textures belong to these caches and are in use until the final copy.
  textures_.endFrame();
  texts_.endFrame();
}

void Renderer::planSprites(World& world, const Camera& camera) {
  const float ppu = camera.pixelsPerUnit();
  sprites_ = collectSpriteDrawList(world);  // kept: the plan points at its pictures' names
  for (const SpriteDrawItem& item : sprites_) {
    if (item.color.a <= 0 || item.size.x <= 0 || item.size.y <= 0) continue;
    const Vec3 c = camera.WorldToScreenPoint(item.center);
    if (c.z < 0) continue;  // behind the camera
    const float w = item.size.x * ppu, h = item.size.y * ppu;
    // The item is placed by its centre: at (200, 150) with 50 pixels per unit, a 2 by 1 sprite is
    // 100 by 50 and starts at (150, 125).
    const Rect screen = snapped({c.x - w * 0.5f, c.y - h * 0.5f, w, h});
    if (screen.w <= 0 || screen.h <= 0) continue;
    Copy copy;
    copy.texture = white_.get();
    copy.color = item.color;
    copy.screen = screen;
    copy.mirrored = item.mirrored;
    if (!item.picture.empty()) {
      // A natural width of 0 marks a picture that cannot be read. The copy then keeps the white
      // pixel and gets the warning colour, with the item's own alpha so that fades still work.
      if (textures_.naturalSize(item.picture).w > 0) {
        copy.sprite = &item.picture;
        copy.wantW = w;
        copy.wantH = h;
      } else {
        copy.color = {kMissingPicture.r, kMissingPicture.g, kMissingPicture.b, item.color.a};
      }
    }
    plan_.push_back(copy);
  }
}

void Renderer::planImage(const UiDrawItem& item) {
  const Image& image = *item.image;
  Rect want = item.screenRect;
  Copy copy;
  copy.texture = white_.get();
  copy.color = item.color;
  copy.pivot = item.screenPivot;
  copy.rotation = item.rotation;
  if (std::string_view still = WorldStills::nameOf(image.sprite); !still.empty()) {
    // A picture of the world: drawn when it has been taken, else nothing.
    auto it = stills_.find(still);
    if (it == stills_.end()) return;
    copy.texture = it->second.get();
    int tw = 0, th = 0;
    SDL_QueryTexture(copy.texture, nullptr, nullptr, &tw, &th);
    if (image.preserveAspect && tw > 0 && th > 0) {
      const Rect& full = item.screenRect;
      // The pivot as a fraction of the box: x 150 in a box from 100, 200 wide, is 0.25. plan has
      // already dropped boxes without width or height, so the division is sound.
      const Vec2 pivot{(item.screenPivot.x - full.x) / full.w, (item.screenPivot.y - full.y) / full.h};
      want = keepAspect(want, float(tw), float(th), pivot);
    }
  } else if (!image.sprite.empty()) {
    const PixelSize natural = textures_.naturalSize(image.sprite);
    if (natural.w > 0) {
      if (image.preserveAspect) {
        const Rect& full = item.screenRect;
        const Vec2 pivot{(item.screenPivot.x - full.x) / full.w, (item.screenPivot.y - full.y) / full.h};
        want = keepAspect(want, float(natural.w), float(natural.h), pivot);
      }
      copy.sprite = &image.sprite;
      copy.wantW = want.w;
      copy.wantH = want.h;
    } else {
      copy.color = {kMissingPicture.r, kMissingPicture.g, kMissingPicture.b, item.color.a};
    }
  }
  // Snapping aligns upright edges with the pixel grid; a turned rectangle has none to align, so it
  // keeps its exact size.
  Rect r = item.rotation == 0 ? snapped(want) : want;
  if (image.type == ImageType::Filled) {
    // Screen rectangle and picture part are cut together, so a half-filled image shows part of the
    // picture instead of squeezing all of it.
    const FilledPart filled = filledPart(r, image.fillMethod, image.fillAmount);
    r = filled.screen;
    copy.part = filled.picture;
  }
  copy.screen = r;
  plan_.push_back(copy);
}

void Renderer::planText(const UiDrawItem& item) {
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
    // Integer steps of nine tenths: 20 goes 18, 16, 14, 12, 10 and stops at half. Each step takes
    // off at least one pixel, so the loop ends.
    size = std::max(pixels / 2, size * 9 / 10);
    label = texts_.label(text.text, size, text.bold, wrapWidth, align);
  }
  if (!label.texture) return;
  Copy copy;
  copy.texture = label.texture;
  copy.screen = placeText(r, float(label.w), float(label.h), text.alignment);
  copy.pivot = item.screenPivot;
  copy.rotation = item.rotation;
  copy.color = item.color;
  plan_.push_back(copy);
}

void Renderer::drawCopy(const Copy& c, float screenHeight) {
  SDL_Texture* texture = c.sprite ? textures_.texture(*c.sprite, c.wantW, c.wantH) : c.texture;
  const Rect& screen = c.screen;
  if (!texture || screen.w <= 0 || screen.h <= 0) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  // Whole texels, at least one, inside the texture (the plain-colour pixel is one texel).
  auto span = [](float from, float length, int size, int& start, int& count) {
    // With 64 texels, from 0.25 and length 0.5 give start 16 and count 32. Holding start to size -
    // 1 leaves room for one texel, which keeps the second clamp's bounds in order.
    start = std::clamp(static_cast<int>(std::lround(from * size)), 0, size - 1);
    count = std::clamp(static_cast<int>(std::lround(length * size)), 1, size - start);
  };
  SDL_Rect source;
  span(c.part.x, c.part.w, tw, source.x, source.w);
  span(c.part.y, c.part.h, th, source.y, source.h);
  const Rect top = toTopLeft(screen, screenHeight);
  const SDL_FRect dest{top.x, top.y, top.w, top.h};
  // The pivot from the destination's top left; SDL turns clockwise on a y-down screen, the
  // game counter-clockwise on a y-up one: the same turn with the opposite sign.
  const SDL_FPoint centre{c.pivot.x - screen.x, (screenHeight - c.pivot.y) - top.y};
  // Tint and alpha stay on the texture, and copies share textures, so both are set anew before
  // each copy.
  SDL_SetTextureColorMod(texture, channel(c.color.r), channel(c.color.g), channel(c.color.b));
  SDL_SetTextureAlphaMod(texture, channel(c.color.a));
  SDL_RenderCopyExF(renderer_, texture, &source, &dest, -c.rotation, &centre,
                    c.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

}  // namespace qp::app
