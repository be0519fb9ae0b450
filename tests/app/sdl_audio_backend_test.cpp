// The sound backend on SDL's dummy sound driver: the device opens, clips play on voices of
// their own, a stopped voice is silent, and a clip that is not there plays nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "app/SdlAudioBackend.h"
#include "engine/appsupport/Log.h"

namespace qp::app {
namespace {

TEST(SdlAudioBackend, PlaysAndStopsClipsOnVoicesOfTheirOwn) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string error;
  std::unique_ptr<SdlAudioBackend> audio = SdlAudioBackend::open(QP_CONTENT_DIR, error);
  ASSERT_TRUE(audio) << error;
  const int loop = audio->play("sounds/menu_music.ogg", 0.5f, 1.0f, true);
  const int once = audio->play("sounds/pickup.ogg", 1.0f, 1.0f, false);
  ASSERT_GT(loop, 0);
  ASSERT_GT(once, 0);
  EXPECT_NE(loop, once);
  EXPECT_TRUE(audio->isPlaying(loop));
  audio->stop(loop);
  EXPECT_FALSE(audio->isPlaying(loop));
  std::string errors;
  Log::global().setErrorSink([&](std::string_view line) { errors += line; });
  EXPECT_EQ(audio->play("sounds/no_such_clip.ogg", 1.0f, 1.0f, false), 0);
  Log::global().setErrorSink(nullptr);
  EXPECT_NE(errors.find("sound sounds/no_such_clip.ogg cannot be played"), std::string::npos) << errors;
}

}  // namespace
}  // namespace qp::app
