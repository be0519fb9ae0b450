// The renderer on SDL's dummy video driver: what lands in which pixels, read back from the
// renderer as a screenshot would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/Renderer.h"
#include "app/SdlWindow.h"
#include "app/TextCache.h"
#include "app/TextureCache.h"
#include "app_test_support.h"
#include "engine/appsupport/Application.h"
#include "engine/appsupport/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldStills.h"
#include "engine/ui/Graphic.h"

namespace qp::app {
namespace {

struct Pixel {
  int r, g, b;
  bool operator==(const Pixel&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Pixel& p) { return os << "(" << p.r << "," << p.g << "," << p.b << ")"; }

// A texture's size in texels, {0, 0} for none.
std::pair<int, int> texels(SDL_Texture* t) {
  int w = 0, h = 0;
  if (t) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  return {w, h};
}

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    SdlWindow::Failure failure;
    std::string error;
    window = SdlWindow::open("renderer test", failure, error);
    ASSERT_TRUE(window) << error;
    size = window->outputSize();
  }

  // Draws the scene and reads the frame back, rows from the top as SDL keeps them.
  void drawAndRead(test::SceneWorld& scene) {
    Renderer renderer(window->renderer(), QP_CONTENT_DIR);
    renderer.draw(scene.world, size);
    pixels.assign(static_cast<std::size_t>(size.w * size.h), 0);
    ASSERT_EQ(SDL_RenderReadPixels(window->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), size.w * 4), 0)
        << SDL_GetError();
  }
  // A pixel counted from the bottom left, as the game counts.
  Pixel at(int x, int yUp) const {
    const Uint32 p = pixels[static_cast<std::size_t>((size.h - 1 - yUp) * size.w + x)];
    return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)};
  }

  std::unique_ptr<SdlWindow> window;
  PixelSize size;
  std::vector<Uint32> pixels;
};

const char* kBlocks = R"([
  {"name": "Camera", "components": [{"type": "Camera", "fields": {"backgroundColor": "#000000"}}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}, {"type": "RectTransform"}],
   "children": [
     {"name": "Red", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100]}},
        {"type": "Image", "fields": {"color": "#FF0000"}}]},
     {"name": "Level", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                             "anchoredPosition": [300, 0], "sizeDelta": [100, 200]}},
        {"type": "Image", "fields": {"color": "#0000FF", "type": "Filled", "fillMethod": "Vertical", "fillAmount": 0.5}}]},
     {"name": "Faded", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [100, 100]}},
        {"type": "CanvasGroup", "fields": {"alpha": 0.5}},
        {"type": "Image", "fields": {"color": "#FFFFFF"}}]},
     {"name": "Label", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 0], "sizeDelta": [400, 200]}},
        {"type": "Text", "fields": {"text": "Жж", "fontSize": 120, "color": "#00FF00"}}]}]}
])";

TEST_F(RendererTest, ItemsLandWhereTheGameLaysThemOut) {
  ASSERT_EQ(size.w, 1280);
  ASSERT_EQ(size.h, 720);
  test::SceneWorld scene(kBlocks, size.w, size.h);
  drawAndRead(scene);
  const Pixel black{0, 0, 0}, red{255, 0, 0}, blue{0, 0, 255};
  // The red block is at the bottom left, not the top left.
  EXPECT_EQ(at(5, 5), red);
  EXPECT_EQ(at(195, 95), red);
  EXPECT_EQ(at(5, 105), black);
  EXPECT_EQ(at(5, size.h - 5), black);
  // Filled from the bottom to a half.
  EXPECT_EQ(at(350, 50), blue);
  EXPECT_EQ(at(350, 150), black);
  // White at half strength over black.
  const Pixel faded = at(size.w - 50, size.h - 50);
  EXPECT_NEAR(faded.r, 128, 2);
  EXPECT_EQ(faded.r, faded.g);
  // The Cyrillic letters are drawn in green inside the label's box and nowhere else.
  int green = 0, greenOutside = 0;
  for (int y = 0; y < size.h; ++y)
    for (int x = 0; x < size.w; ++x) {
      const Pixel p = at(x, y);
      if (p.g > 128 && p.r == 0 && p.b == 0) {
        const bool inside = x >= 440 && x < 840 && y >= 260 && y < 460;
        (inside ? green : greenOutside)++;
      }
    }
  EXPECT_GT(green, 2000);
  EXPECT_EQ(greenOutside, 0);
}

// A goal row's label (394 x 80 at 28 px, as in the menu scene) with a line long enough to wrap
// into three lines: it is drawn smaller so that all its lines stay inside the box.
TEST_F(RendererTest, ATextThatWrapsPastItsBoxIsDrawnSmallerInsideIt) {
  const char* goal = R"([
    {"name": "Camera", "components": [{"type": "Camera", "fields": {"backgroundColor": "#000000"}}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}, {"type": "RectTransform"}],
     "children": [
       {"name": "Label", "components": [
          {"type": "RectTransform", "fields": {"anchoredPosition": [0, 0], "sizeDelta": [394, 80]}},
          {"type": "Text", "fields": {"text": "Дождись, пока дед и пёс встретятся на кухне, и проберись мимо них",
                                      "fontSize": 28, "bold": true, "alignment": "MiddleLeft", "color": "#00FF00"}}]}]}
  ])";
  test::SceneWorld scene(goal, size.w, size.h);
  drawAndRead(scene);
  int inside = 0, outside = 0;
  for (int y = 0; y < size.h; ++y)
    for (int x = 0; x < size.w; ++x) {
      const Pixel p = at(x, y);
      if (p.g > 64 && p.r == 0 && p.b == 0) (x >= 443 && x < 837 && y >= 320 && y < 400 ? inside : outside)++;
    }
  EXPECT_GT(inside, 1000);
  EXPECT_EQ(outside, 0);
}

TEST_F(RendererTest, SvgPicturesAreRasterisedForTheirSize) {
  TextureCache cache(window->renderer(), QP_CONTENT_DIR);
  const std::string button = "ui/button.svg";  // 400 x 120 by its own measure
  EXPECT_EQ(cache.naturalSize(button).w, 400);
  EXPECT_EQ(cache.naturalSize(button).h, 120);
  struct Case {
    float w, h;
    int rw, rh;
  };
  const Case cases[] = {
      {300, 90, 300, 90},    // in proportion: exactly the size drawn
      {800, 240, 800, 240},  // larger than its own size, still sharp
      {300, 300, 300, 300},  // stretched tall: stretched in the raster too, one texel a pixel
      {800, 60, 800, 60},    // stretched wide (a square as wide would be 800 x 800)
      {800.4f, 59.6f, 801, 60},  // fractions of a pixel: the whole picture, rounded up
  };
  for (const auto& c : cases) {
    EXPECT_EQ(texels(cache.texture(button, c.w, c.h)), std::make_pair(c.rw, c.rh)) << c.w << "x" << c.h;
  }
  // Asked again, the rasters come from the cache, however long they went undrawn.
  const std::size_t kept = cache.rasterCount();
  for (int f = 0; f < 1000; ++f) cache.endFrame();
  cache.texture(button, 300, 90);
  EXPECT_EQ(cache.rasterCount(), kept);
  EXPECT_EQ(cache.rasterisations(), 5u);
  // The stretched raster holds the whole button, squeezed: its outline reaches all four edges'
  // middles, and its rounded corners stay clear.
  SDL_SetRenderDrawColor(window->renderer(), 0, 0, 0, 255);
  SDL_RenderClear(window->renderer());
  const SDL_Rect wide{0, 0, 800, 60};
  SDL_RenderCopy(window->renderer(), cache.texture(button, 800, 60), nullptr, &wide);
  std::vector<Uint32> texels(800 * 60);
  ASSERT_EQ(SDL_RenderReadPixels(window->renderer(), &wide, SDL_PIXELFORMAT_ARGB8888, texels.data(), 800 * 4), 0);
  auto drawn = [&](int x, int yDown) { return (texels[std::size_t(yDown * 800 + x)] & 0xFFFFFF) != 0; };
  EXPECT_TRUE(drawn(12, 30));
  EXPECT_TRUE(drawn(787, 30));
  EXPECT_TRUE(drawn(400, 2));
  EXPECT_TRUE(drawn(400, 57));
  EXPECT_FALSE(drawn(1, 1));
  EXPECT_FALSE(drawn(798, 58));
  // Its size is read from the file: no raster is made to learn it.
  TextureCache fresh(window->renderer(), QP_CONTENT_DIR);
  EXPECT_EQ(fresh.naturalSize("ui/menu_background.svg").w, 1920);
  EXPECT_EQ(fresh.rasterisations(), 0u);
}

// A picture of one colour (the see-through layer behind panels) is kept as its one pixel and
// stretched: the same picture on screen for 4 bytes.
TEST_F(RendererTest, APictureOfOneColourIsKeptAsOnePixel) {
  TextureCache cache(window->renderer(), QP_CONTENT_DIR);
  SDL_Texture* dim = cache.texture("ui/dim.svg", float(size.w), float(size.h));
  ASSERT_TRUE(dim);
  EXPECT_EQ(texels(dim), std::make_pair(1, 1));
  EXPECT_EQ(cache.rasterBytes(), 4u);
  // Over white, #1E1226 at 60 %: the same colour in every corner and the middle.
  SDL_SetRenderDrawColor(window->renderer(), 255, 255, 255, 255);
  SDL_RenderClear(window->renderer());
  SDL_RenderCopy(window->renderer(), dim, nullptr, nullptr);
  pixels.assign(static_cast<std::size_t>(size.w * size.h), 0);
  ASSERT_EQ(SDL_RenderReadPixels(window->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), size.w * 4), 0);
  for (auto [x, y] : {std::pair{0, 0}, {size.w - 1, 0}, {0, size.h - 1}, {size.w - 1, size.h - 1}, {size.w / 2, size.h / 2}}) {
    const Pixel p = at(x, y);
    EXPECT_NEAR(p.r, 120, 2) << x << "," << y;
    EXPECT_NEAR(p.g, 113, 2) << x << "," << y;
    EXPECT_NEAR(p.b, 125, 2) << x << "," << y;
  }
  // A picture of more than one colour keeps its size.
  EXPECT_EQ(texels(cache.texture("ui/button.svg", 400, 120)), std::make_pair(400, 120));
}

TEST_F(RendererTest, RastersOverTheBudgetGoLeastRecentlyDrawnFirst) {
  const std::string button = "ui/button.svg";
  // Room for two 400 x 120 rasters (192,000 bytes each).
  TextureCache cache(window->renderer(), QP_CONTENT_DIR, 400'000);
  cache.texture(button, 400, 120);
  cache.endFrame();
  cache.texture(button, 401, 121);
  cache.endFrame();
  cache.texture(button, 400, 120);  // drawn again: the 401 one is now the older
  cache.texture(button, 402, 122);  // over the budget with three
  EXPECT_EQ(cache.rasterCount(), 3u);
  cache.endFrame();
  EXPECT_EQ(cache.rasterCount(), 2u);
  EXPECT_LE(cache.rasterBytes(), 400'000u);
  const std::uint64_t made = cache.rasterisations();
  cache.texture(button, 400, 120);
  cache.texture(button, 402, 122);
  EXPECT_EQ(cache.rasterisations(), made);  // both kept
  cache.texture(button, 401, 121);
  EXPECT_EQ(cache.rasterisations(), made + 1);  // the dropped one is made again
}

// The first frame's pictures are rasterised while the window's renderer is still being made;
// they become textures once it is there, with no second rasterisation.
TEST_F(RendererTest, PicturesPreparedBeforeTheRendererAreDrawnWithIt) {
  TextureCache cache(nullptr, QP_CONTENT_DIR);
  const std::string a = "ui/button.svg";
  EXPECT_EQ(cache.naturalSize(a).w, 400);
  cache.prepare({{&a, 300, 90}});
  EXPECT_EQ(cache.rasterisations(), 1u);
  EXPECT_EQ(cache.texture(a, 300, 90), nullptr);  // nothing to make a texture with yet
  cache.attach(window->renderer());
  EXPECT_EQ(texels(cache.texture(a, 300, 90)), std::make_pair(300, 90));
  EXPECT_EQ(cache.rasterisations(), 1u);
}

TEST_F(RendererTest, PicturesNewToAFrameAreRasterisedTogetherBeforeItIsDrawn) {
  TextureCache cache(window->renderer(), QP_CONTENT_DIR);
  const std::string a = "ui/button.svg", b = "ui/menu_background.svg", c = "ui/no_such_picture.svg";
  cache.prepare({{&a, 300, 90}, {&b, 640, 480}, {&a, 300, 90}, {&c, 10, 10}});
  EXPECT_EQ(cache.rasterisations(), 2u);  // one each, the missing one reported and skipped
  EXPECT_EQ(cache.rasterCount(), 2u);
  ASSERT_TRUE(cache.texture(a, 300, 90));
  ASSERT_TRUE(cache.texture(b, 640, 480));
  EXPECT_EQ(cache.rasterisations(), 2u);  // drawing takes what was prepared
}

TEST_F(RendererTest, AMissingPictureIsReportedOnceAndDrawnInPlainSight) {
  std::vector<std::string> errors;
  Log::global().setErrorSink([&](std::string_view line) { errors.emplace_back(line); });
  TextureCache cache(window->renderer(), QP_CONTENT_DIR);
  EXPECT_EQ(cache.texture("ui/no_such_picture.svg", 100, 100), nullptr);
  EXPECT_EQ(cache.texture("ui/no_such_picture.svg", 100, 100), nullptr);
  EXPECT_EQ(cache.naturalSize("ui/no_such_picture.svg").w, 0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], ::testing::HasSubstr("ui/no_such_picture.svg cannot be shown"));

  test::SceneWorld scene(R"([
    {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}, {"type": "RectTransform"}],
     "children": [{"name": "Lost", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [100, 100]}},
        {"type": "Image", "fields": {"sprite": "ui/no_such_picture.svg"}}]}]}])",
                         size.w, size.h);
  drawAndRead(scene);
  EXPECT_EQ(at(size.w / 2, size.h / 2), (Pixel{255, 0, 255}));
  Log::global().setErrorSink(nullptr);
}

// The touch controls are not drawn while the keyboard steers, and drawn again for touch.
TEST_F(RendererTest, TouchControlsAreDrawnOnlyForTouch) {
  test::SceneWorld scene(R"([
    {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}, {"type": "RectTransform"}],
     "children": [{"name": "Paw", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [100, 100]}},
        {"type": "Image", "fields": {"color": "#00FF00"}}, {"type": "TouchControl"}],
       "children": [{"name": "Look", "components": [
          {"type": "RectTransform", "fields": {"anchoredPosition": [200, 0], "sizeDelta": [50, 50]}},
          {"type": "Image", "fields": {"color": "#0000FF"}}]}]}]}])",
                         size.w, size.h);
  Application::global().setTouchControlsShown(false);
  drawAndRead(scene);
  EXPECT_EQ(at(640, 360), (Pixel{26, 26, 38}));  // the background where no camera is
  EXPECT_EQ(at(840, 360), (Pixel{26, 26, 38}));  // its children go with it
  Application::global().setTouchControlsShown(true);
  drawAndRead(scene);
  EXPECT_EQ(at(640, 360), (Pixel{0, 255, 0}));
  EXPECT_EQ(at(840, 360), (Pixel{0, 0, 255}));
}

TEST_F(RendererTest, TheFontsCoverRussian) { EXPECT_EQ(TextCache::checkFonts(), ""); }

// World sprites go through the main camera: 720 pixels for 2 x 3 units, 120 pixels a unit,
// the camera's point in the middle of the screen; higher sorting orders cover lower ones.
TEST_F(RendererTest, SpritesLandWhereTheCameraSeesThemAndSortByOrder) {
  test::SceneWorld scene(R"([
    {"name": "Camera", "position": [1, 0, -10], "components": [{"type": "Camera", "fields": {"orthographicSize": 3, "backgroundColor": "#000000"}}]},
    {"name": "Wide", "position": [1, 0, 0], "components": [{"type": "SpriteRenderer", "fields": {"color": "#FF0000", "size": [2, 1], "sortingOrder": 1}}]},
    {"name": "Under", "position": [1, 0, 0], "components": [{"type": "SpriteRenderer", "fields": {"color": "#0000FF", "size": [1, 1]}}]},
    {"name": "Right", "position": [4, 2, 0], "components": [{"type": "SpriteRenderer", "fields": {"color": "#00FF00", "size": [1, 1]}}]}
  ])", size.w, size.h);
  drawAndRead(scene);
  EXPECT_EQ(at(640, 360), (Pixel{255, 0, 0}));  // the higher order covers the blue square
  EXPECT_EQ(at(640 - 110, 360), (Pixel{255, 0, 0}));
  EXPECT_EQ(at(640 - 130, 360), (Pixel{0, 0, 0}));  // past the sprite's 240 pixels
  EXPECT_EQ(at(640 + 360, 360 + 240), (Pixel{0, 255, 0}));  // (4, 2) is 3 and 2 units off
}

}  // namespace
}  // namespace qp::app

namespace qp::app {
namespace {

// A picture of the world (WorldStills) is taken at the next drawing and keeps what the world
// showed then, without the interface, while the world goes on.
const char* kStillScene = R"([
  {"name": "Camera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "fields": {"backgroundColor": "#202020"}}]},
  {"name": "Block", "components": [{"type": "SpriteRenderer", "fields": {"color": "#FF0000", "size": [4, 4]}}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}, {"type": "RectTransform"}],
   "children": [
     {"name": "Shot", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [320, 180]}},
        {"type": "Image", "fields": {"raycastTarget": false}}]}]}
])";

TEST_F(RendererTest, AStillKeepsTheWorldAsItWasWhenTaken) {
  ASSERT_EQ(size.w, 1280);
  test::SceneWorld scene(kStillScene, size.w, size.h);
  ASSERT_TRUE(scene.get<Image>("Canvas/Shot"));
  scene.get<Image>("Canvas/Shot")->sprite = WorldStills::spriteOf("catch");
  Renderer renderer(window->renderer(), QP_CONTENT_DIR);
  auto drawAndReadWith = [&] {
    renderer.draw(scene.world, size);
    pixels.assign(static_cast<std::size_t>(size.w * size.h), 0);
    ASSERT_EQ(SDL_RenderReadPixels(window->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), size.w * 4), 0);
  };
  const Pixel background{32, 32, 32}, red{255, 0, 0}, blue{0, 0, 255};

  drawAndReadWith();  // nothing taken yet: the image's place shows what lies under it
  EXPECT_EQ(at(160, 90), background);
  EXPECT_EQ(at(640, 360), red);
  EXPECT_FALSE(WorldStills::of(scene.world).taken("catch"));

  WorldStills::of(scene.world).request("catch");
  drawAndReadWith();
  EXPECT_TRUE(WorldStills::of(scene.world).taken("catch"));
  EXPECT_EQ(at(160, 90), red) << "the block, a quarter of its size, in the middle of the still";
  EXPECT_EQ(at(20, 20), background);
  EXPECT_EQ(at(640, 360), red);

  scene.get<SpriteRenderer>("Block")->color = {0, 0, 1, 1};
  drawAndReadWith();
  EXPECT_EQ(at(640, 360), blue);
  EXPECT_EQ(at(160, 90), red) << "the still was not taken again";
}

}  // namespace
}  // namespace qp::app
