// The game's own Level 1 at the window shapes players use: wherever the cat walks in the house,
// the camera keeps all of it on the screen, and never shows past the level's borders.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "game/camera/CameraController.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

struct ViewCase {
  const char* name;
  int w, h;
};

class LevelOneView : public GameTest, public ::testing::WithParamInterface<ViewCase> {
 protected:
  void SetUp() override {
    Application::global().setScreenSize(GetParam().w, GetParam().h);
    SceneManager::of(*world).setContentRoot(QP_GAME_CONTENT_DIR);
    std::string error;
    ASSERT_TRUE(SceneManager::of(*world).loadBuildList(&error)) << error;
    ASSERT_NE(SceneManager::of(*world).loadScene("MenuScene", LoadMode::Additive, &error), nullptr) << error;
    frame();
    playLevel(0);
  }
  // Where the cat is drawn, in pixels from the bottom left of the window.
  Vec3 catOnScreen() { return CameraController::instance->cam->WorldToScreenPoint(at("Level1:Player")->position()); }
};

// The cat walks the floor from x -8.6 to 8.6; its body is about a unit wide.
TEST_P(LevelOneView, TheWholeCatStaysOnTheScreenFromOneEndOfTheHouseToTheOther) {
  const ViewCase& c = GetParam();
  ASSERT_TRUE(CameraController::instance);
  Camera* cam = CameraController::instance->cam.get();
  SceneObject* cat = at("Level1:Player");
  for (float x : {-8.6f, -4.0f, 0.0f, 4.0f, 8.6f}) {
    SCOPED_TRACE("cat at x = " + std::to_string(x));
    cat->setPosition({x, cat->position().y, cat->position().z});
    frames(150);  // three seconds: the glide has arrived
    const Vec3 left = cam->WorldToScreenPoint(cat->position() + Vec3{-0.5f, 0, 0});
    const Vec3 right = cam->WorldToScreenPoint(cat->position() + Vec3{0.5f, 1, 0});
    EXPECT_GE(left.x, 0);
    EXPECT_LE(right.x, c.w);
    EXPECT_GE(left.y, 0);
    EXPECT_LE(right.y, c.h);
  }
}

// The view never goes past the level's borders; a view wider or taller than they are holds
// their middle.
TEST_P(LevelOneView, TheViewStaysInsideTheBorders) {
  const ViewCase& c = GetParam();
  CameraController& ctl = *CameraController::instance;
  Camera* cam = ctl.cam.get();
  const float halfWidth = cam->orthographicSize * c.w / c.h;
  SceneObject* cat = at("Level1:Player");
  for (float x : {-8.6f, 8.6f}) {
    cat->setPosition({x, cat->position().y, cat->position().z});
    frames(150);
    const Vec3 p = cam->object()->position();
    if (2 * halfWidth >= ctl.max_Screen_XY.x - ctl.min_Screen_XY.x) {
      EXPECT_NEAR(p.x, (ctl.min_Screen_XY.x + ctl.max_Screen_XY.x) / 2, 1e-3);
    } else {
      EXPECT_GE(p.x - halfWidth, ctl.min_Screen_XY.x - 1e-3);
      EXPECT_LE(p.x + halfWidth, ctl.max_Screen_XY.x + 1e-3);
    }
    EXPECT_NEAR(p.y, (ctl.min_Screen_XY.y + ctl.max_Screen_XY.y) / 2, 1e-3) << "the house is lower than any view";
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, LevelOneView,
                         ::testing::Values(ViewCase{"FourByThree", 800, 600}, ViewCase{"Wide", 1280, 720},
                                           ViewCase{"FullHd", 1920, 1080}, ViewCase{"Portrait", 720, 1280},
                                           ViewCase{"UltraWide", 2560, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qp::game::test
