#pragma once
// Draws a frame of the world into the window: the camera's background, the world's sprites and
// particles through the main camera (collectSpriteDrawList), then the interface, back to front,
// as collectUiDrawList() lists it.
#include <string>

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
  Renderer(SDL_Renderer* renderer, std::string contentRoot);

  // Draws everything; the caller presents (or first reads the pixels for a screenshot).
  void draw(World& world, PixelSize output);

 private:
  void drawSprites(World& world, const Camera& camera, float screenHeight);
  void drawImage(const UiDrawItem& item, float screenHeight);
  void drawText(const UiDrawItem& item, float screenHeight);
  // Copies part of a texture (in fractions, from its top left) to a rectangle of game screen
  // pixels, tinted, turned about the item's pivot.
  void copy(SDL_Texture* texture, const Rect& part, Rect screen, const UiDrawItem& item, const Color& color,
            float screenHeight);

  SDL_Renderer* renderer_;
  TextureCache textures_;
  TextCache texts_;
  TexturePtr white_;  // a plain-colour image is this pixel, tinted and stretched
};

}  // namespace qp::app
