// The clip's frames are drawn through one texture, held only while a clip plays.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/SdlWindow.h"
#include "app/VideoDrawer.h"
#include "engine/core/World.h"
#include "engine/render/VideoPlayer.h"
#include "engine/scene/SceneManager.h"

namespace qp::app {
namespace {

// Three frames of 4 x 2 pixels, at 50 a second.
class ShortClip : public VideoClip {
 public:
  int width() const override { return 4; }
  int height() const override { return 2; }
  double framesPerSecond() const override { return 50; }
  bool nextFrame(std::vector<std::uint8_t>& rgba) override {
    rgba.assign(4 * 2 * 4, 200);
    return left_-- > 0;
  }

 private:
  int left_ = 3;
};

TEST(VideoDrawer, HoldsTheFramesTextureOnlyWhileAClipPlays) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  SdlWindow::Failure failure;
  std::string error;
  std::unique_ptr<SdlWindow> window = SdlWindow::open("video test", failure, error);
  ASSERT_TRUE(window) << error;
  setVideoOpener([](const std::string&, std::string*) { return std::make_unique<ShortClip>(); });
  {
    World world;
    VideoDrawer drawer(window->renderer());
    auto* player = world.createObject("Video")->addComponent<VideoPlayer>();
    SceneManager::of(world).setContentRoot(QP_CONTENT_DIR);
    player->clip = "video/splash.ogv";  // the file must be there; the clip is the short one
    world.frame(0.02);
    player->Play();
    world.frame(0.02);
    ASSERT_TRUE(player->playing());
    drawer.draw(world, window->outputSize());
    EXPECT_TRUE(drawer.holdsFrame());
    for (int i = 0; i < 10 && player->playing(); ++i) world.frame(0.02);
    ASSERT_FALSE(player->playing());
    drawer.draw(world, window->outputSize());
    EXPECT_FALSE(drawer.holdsFrame());
  }
  setVideoOpener(nullptr);
}

}  // namespace
}  // namespace qp::app
