// Audio sources over the silent backend, and the camera's projection.
#include <gtest/gtest.h>

#include "engine/appsupport/Application.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace qp {
namespace {

// Drives an audio source with a hand-set clock and clip length, then checks the camera's mapping
// between world units and pixels against worked points. The audio backend and the screen size are
// process-wide, so each test sets its own before using them. The backend lives on the test's
// stack, so it is uninstalled before the test returns.
TEST(AudioSource, PlaysUntilItsClipEndsOrItIsStoppedOrDisabled) {
  SilentAudioBackend backend;
  setAudioBackend(&backend);
  backend.setClipLength("door.wav", 0.5);
  World world;
  auto* src = world.createObject("Door")->addComponent<AudioSource>();
  src->clip = "door.wav";
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  backend.setNow(0.6);
  EXPECT_FALSE(src->isPlaying());  // the clip is over

  src->loop = true;
  src->Play();
  backend.setNow(100);
  EXPECT_TRUE(src->isPlaying());  // a loop plays until stopped
  src->setVolume(1.7f);
  EXPECT_FLOAT_EQ(src->volume, 1.0f);  // volumes are 0..1
  src->setEnabled(false);
  EXPECT_FALSE(src->isPlaying());
  src->Play();  // a disabled source stays silent
  EXPECT_FALSE(src->isPlaying());
  // The first play and the looping one; the Play() on the disabled source never reached the
  // backend.
  EXPECT_EQ(backend.playCount(), 2);
  setAudioBackend(nullptr);
}

TEST(Camera, ProjectsWorldPointsToScreenPixelsAndBack) {
  Application::global().setScreenSize(1920, 1080);
  World world;
  SceneObject* o = world.createObject("Main Camera");
  o->setPosition({10, 2, -10});
  auto* cam = o->addComponent<Camera>();
  cam->orthographicSize = 5;  // 10 units high: 108 pixels a unit
  // The last case: x is 960 + (5 - 10) * 108 = 420, y is 540 + (-3 - 2) * 108 = 0, and depth is 0
  // - (-10) = 10.
  struct Case {
    Vec3 world, screen;
  } cases[] = {
      {{10, 2, 0}, {960, 540, 10}},
      {{11, 2, 0}, {1068, 540, 10}},
      {{10, 7, 5}, {960, 1080, 15}},
      {{5, -3, 0}, {420, 0, 10}},
  };
  for (const auto& c : cases) {
    Vec3 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3);
    EXPECT_NEAR(s.y, c.screen.y, 1e-3);
    EXPECT_NEAR(s.z, c.screen.z, 1e-3);
    // The way back needs the depth in s.z.
    Vec3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(back.x, c.world.x, 1e-3);
    EXPECT_NEAR(back.y, c.world.y, 1e-3);
  }
  EXPECT_EQ(Camera::main(), cam);
}

}  // namespace
}  // namespace qp
