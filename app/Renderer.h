#pragma once
// Draws a frame of the world into the window: the camera's background, the world's sprites and
// particles through the main camera (collectSpriteDrawList), then the interface, back to front,
// as collectUiDrawList() lists it. A picture of the world the game asked for (WorldStills) is
// taken first, and shown by the interface images that name it ("still:catch"). A frame is planned first (what goes where, at which size),
// so that the pictures it needs that have no raster yet are rasterised together, on worker
// threads, before anything is drawn.
#include <map>
#include <string>
#include <vector>

#include "app/SdlHandles.h"
#include "app/SdlWindow.h"
#include "app/TextCache.h"
#include "app/TextureCache.h"
#include "engine/render/SpriteDrawList.h"
#include "engine/ui/UiDrawList.h"

namespace qp {
class Camera;
class World;
}

namespace qp::app {

class Renderer {
 public:
  // `renderer` may come later (null now, then attach()): until then the renderer can only
  // prefetch, on any one thread.
  Renderer(SDL_Renderer* renderer, std::string contentRoot);
  void attach(SDL_Renderer* renderer);

  // Draws everything; the caller presents (or first reads the pixels for a screenshot).
  void draw(World& world, PixelSize output);
  // Plans a frame's pictures (not its texts) and rasterises those not yet made, without
  // drawing: the first frame's, while the window's renderer is being made.
  void prefetch(World& world, PixelSize output);

  TextureCache& textures() { return textures_; }
  const TextCache& texts() const { return texts_; }
  // The world pictures taken for the game (WorldStills), by name; null when none is.
  SDL_Texture* still(const std::string& name) const;

 private:
  // One copy of a texture to the screen. A picture's texture is looked up when it is drawn,
  // at the size `want` (unsnapped, so a picture moving by fractions of a pixel keeps its raster).
  struct Copy {
    const std::string* sprite = nullptr;  // null: `texture` is drawn
    float wantW = 0, wantH = 0;
    SDL_Texture* texture = nullptr;
    Rect part{0, 0, 1, 1};  // in fractions, from the texture's top left
    Rect screen;            // game screen pixels, origin bottom left
    Vec2 pivot;             // screen pixels; the turn is about it
    float rotation = 0;     // degrees counter-clockwise
    Color color;
    bool mirrored = false;
  };
  void plan(World& world, PixelSize output, bool withText);
  void planSprites(World& world, const Camera& camera);
  void planImage(const UiDrawItem& item);
  void planText(const UiDrawItem& item);
  void drawCopy(const Copy& c, float screenHeight);
  // Draws the world alone into a picture of the output's size and keeps it under `name`.
  void takeStill(World& world, PixelSize output, const std::string& name);

  std::vector<SpriteDrawItem> sprites_;
  std::vector<Copy> plan_;

  SDL_Renderer* renderer_ = nullptr;
  TextureCache textures_;
  TextCache texts_;
  TexturePtr white_;
  std::map<std::string, TexturePtr, std::less<>> stills_;  // a plain-colour image is this pixel, tinted and stretched
};

}  // namespace qp::app
