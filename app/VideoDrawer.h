#pragma once
// Draws the current frame of every playing video player over the screen, fitted inside it with
// its proportions kept (the splash's clip). The frames go to one streaming texture, kept only
// while a clip plays.
#include <SDL.h>

#include <cstdint>

#include "app/SdlWindow.h"

namespace qp {
class World;
}

namespace qp::app {

class VideoDrawer {
 public:
  explicit VideoDrawer(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~VideoDrawer();
  VideoDrawer(const VideoDrawer&) = delete;
  VideoDrawer& operator=(const VideoDrawer&) = delete;
  void draw(World& world, PixelSize output);
  // Whether a frame's texture is held (while a clip plays).
  bool holdsFrame() const { return texture_ != nullptr; }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int w_ = 0, h_ = 0;
  std::uint64_t shown_ = 0;
  const void* owner_ = nullptr;
};

}  // namespace qp::app
