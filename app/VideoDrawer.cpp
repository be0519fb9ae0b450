/*
 * Shows the first playing clip that has a decoded frame, centred on black, and ignores the others.
 * The texture persists between calls and is remade when the frame size changes.
 */
#include "app/VideoDrawer.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/VideoPlayer.h"

namespace qp::app {

VideoDrawer::~VideoDrawer() {
  if (texture_) SDL_DestroyTexture(texture_);
}

void VideoDrawer::draw(World& world, PixelSize output) {
  for (VideoPlayer* video : world.findComponents<VideoPlayer>()) {
    if (!video->playing() || video->frame().empty()) continue;
    const int w = video->frameWidth(), h = video->frameHeight();
    if (!texture_ || w != w_ || h != h_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, w, h);
      if (!texture_) return;
      w_ = w;
      h_ = h;
      shown_ = 0;
    }
    // Uploads only when the clip has decoded another frame or a different player is shown;
    // otherwise the texture is drawn again as it is.
    if (video->framesDecoded() != shown_ || owner_ != video) {
      SDL_UpdateTexture(texture_, nullptr, video->frame().data(), w * 4);
      shown_ = video->framesDecoded();
      owner_ = video;
    }
    // The smaller ratio keeps the whole frame visible: 1280x720 on 1920x1200 scales by 1.5 to
    // 1920x1080, with 60 pixels above and below.
    const float scale = std::min(float(output.w) / float(w), float(output.h) / float(h));
    SDL_Rect dst{int((float(output.w) - float(w) * scale) / 2), int((float(output.h) - float(h) * scale) / 2), int(float(w) * scale),
                 int(float(h) * scale)};
    // The black fill covers whatever was drawn earlier, so nothing shows beside the clip.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    return;  // one clip at a time
  }
  // No clip plays (the splash is over): its frame's texture goes, until one plays again.
  if (texture_) {
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    w_ = h_ = 0;
    owner_ = nullptr;
  }
}

}  // namespace qp::app
