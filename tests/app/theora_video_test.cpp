// The splash's clip decoded with Debian's libtheora: its size, rate and frames, the art in it,
// a file that is not a clip, and a headless player that decodes it in real time and ends.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/TheoraVideo.h"
#include "engine/core/World.h"
#include "engine/render/VideoPlayer.h"
#include "engine/scene/SceneManager.h"

namespace qp::app {
namespace {

#ifdef QP_HAVE_THEORA
const std::string kClip = std::string(QP_CONTENT_DIR) + "/video/splash.ogv";

TEST(TheoraVideo, TheSplashClipDecodesFrameByFrame) {
  std::string error;
  auto clip = openTheoraClip(kClip, &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->width(), 640);
  EXPECT_EQ(clip->height(), 360);
  EXPECT_DOUBLE_EQ(clip->framesPerSecond(), 15);
  std::vector<std::uint8_t> rgba;
  int frames = 0, withTheCat = 0;
  while (clip->nextFrame(rgba)) {
    ++frames;
    ASSERT_EQ(rgba.size(), 640u * 360u * 4u);
    // The corner is the dark background (#140C1C), give or take the encoding.
    EXPECT_NEAR(rgba[0], 0x14, 8);
    EXPECT_NEAR(rgba[2], 0x1C, 8);
    int lit = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) lit += rgba[i] + rgba[i + 1] + rgba[i + 2] > 300;
    withTheCat += lit > 500;
  }
  EXPECT_EQ(frames, 60);
  EXPECT_GT(withTheCat, 40) << "the cat is in most frames";
}

TEST(TheoraVideo, AFileThatIsNoClipIsRefusedWithAReason) {
  std::string error;
  EXPECT_FALSE(openTheoraClip(std::string(QP_CONTENT_DIR) + "/build.json", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(openTheoraClip("/nonexistent/clip.ogv", &error));
  EXPECT_EQ(error, "it cannot be opened");
}

TEST(TheoraVideo, AHeadlessPlayerDecodesInRealTimeAndEnds) {
  setVideoOpener(openTheoraClip);
  {
    World world;
    SceneManager::of(world).setContentRoot(QP_CONTENT_DIR);
    auto* player = world.createObject("Video")->addComponent<VideoPlayer>();
    player->clip = "video/splash.ogv";
    int ended = 0;
    double endedAt = 0;
    player->onEnded = [&] {
      ++ended;
      endedAt = world.time().unscaledTime;
    };
    world.frame(0.02);
    player->Play();
    for (int i = 0; i < 300 && !ended; ++i) world.frame(0.02);
    EXPECT_EQ(ended, 1);
    EXPECT_NEAR(endedAt - 0.02, 4.0, 0.1) << "60 frames at 15 per second";
    EXPECT_FALSE(player->playing());
  }
  setVideoOpener(nullptr);
}
#else
TEST(TheoraVideo, NotBuilt) { GTEST_SKIP() << "built without libtheora"; }
#endif

}  // namespace
}  // namespace qp::app
