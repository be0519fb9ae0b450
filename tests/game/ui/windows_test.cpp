// Floating windows: the angry-paw look on every open and close, the required item's picture,
// the progress fill, and the placement over a world point after all per-frame updates.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/CameraController.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

class Windows : public GameTest {
 protected:
  void SetUp() override {
    loadMenu();
    ui()->ActivateGameplayMenu();  // the paw button is created with the gameplay interface
  }
  bool angryPaw() { return shownSelf("Canvas/Gameplay/Paw/Anger"); }
};

TEST_F(Windows, EveryOpenShowsTheAngryPawAndEveryCloseHidesIt) {
  ui()->pressAction->OpenWindow();
  EXPECT_TRUE(shown("Canvas/PressWindow"));
  EXPECT_TRUE(angryPaw());
  ui()->componentRequired->CloseWindow();  // a window that was not even open
  EXPECT_TRUE(shown("Canvas/PressWindow"));
  EXPECT_FALSE(angryPaw());
  ui()->progressAction->OpenWindow();
  EXPECT_TRUE(angryPaw());
  ui()->progressAction->CloseWindow();
  EXPECT_FALSE(angryPaw());
}

TEST_F(Windows, WorkWithoutAPawButton) {
  world->destroy(at("Canvas/Gameplay/Paw"));
  frame();
  ASSERT_FALSE(PawButton::instance);
  ui()->pressAction->OpenWindow();
  EXPECT_TRUE(shown("Canvas/PressWindow"));
  ui()->pressAction->CloseWindow();
  EXPECT_FALSE(shown("Canvas/PressWindow"));
}

TEST_F(Windows, TheRequiredWindowKeepsItsPictureWhenNoneIsGiven) {
  auto* avatar = get<Image>("Canvas/RequiredWindow/Avatar");
  ui()->componentRequired->SetRequiredAvatar(ui()->GetInventorySprite("Fish"));
  EXPECT_EQ(avatar->sprite, "ui/fish.svg");
  ui()->componentRequired->SetRequiredAvatar(ui()->GetInventorySprite("Bone"));
  EXPECT_EQ(avatar->sprite, "ui/fish.svg");
}

struct FillCase {
  float current, required, fill;
};

class ProgressFill : public Windows, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ProgressFill, IsTheFractionDone) {
  ui()->progressAction->SetSliderFiller(GetParam().current, GetParam().required);
  EXPECT_FLOAT_EQ(get<Image>("Canvas/ProgressWindow/Fill")->fillAmount, GetParam().fill);
}

INSTANTIATE_TEST_SUITE_P(Table, ProgressFill,
                         ::testing::Values(FillCase{0.5f, 2, 0.25f}, FillCase{0, 100, 0}, FillCase{2, 2, 1},
                                           FillCase{2.02f, 2, 1}, FillCase{1, 0, 0}));

// A window on a canvas scaled for a screen of another size, inside a scaled panel.
class WindowPlacement : public GameTest {
 protected:
  void SetUp() override {
    Application::global().setScreenSize(960, 540);  // half the reference resolution
    SceneObject* canvasObject = world->createObject("Canvas");
    canvasObject->addComponent<Canvas>();
    SceneObject* panel = world->createObject("Panel", canvasObject);
    panel->addComponent<RectTransform>()->anchoredPosition = {40, -20};
    panel->setLocalScale({3, 3, 1});  // with the canvas scale of 0.5: 1.5 pixels per unit
    SceneObject* w = world->createObject("Window", panel);
    rect = w->addComponent<RectTransform>();
    window = w->addComponent<WindowUI>();
  }
  // The main camera, with the camera controller the windows project through unless told not.
  Camera* addCamera(Vec3 at, bool withController = true) {
    SceneObject* o = world->createObject("Main Camera");
    o->setTag("MainCamera");
    o->setLocalPosition(at);
    auto* cam = o->addComponent<Camera>();
    if (withController) o->addComponent<CameraController>();
    return cam;
  }
  RectTransform* rect = nullptr;
  WindowUI* window = nullptr;
};

TEST_F(WindowPlacement, SitsOverItsWorldPointAndFollowsTheCamera) {
  Camera* cam = addCamera({0, 0, -10});
  window->SetWindowPosition({2, 3, 0});
  frame();
  Vec3 expected = cam->WorldToScreenPoint({2, 3, 0});
  EXPECT_NEAR(rect->screenPivot().x, expected.x, 1e-3);
  EXPECT_NEAR(rect->screenPivot().y, expected.y, 1e-3);

  cam->object()->setLocalPosition({-1.5f, 0.5f, -10});
  frame();
  expected = cam->WorldToScreenPoint({2, 3, 0});
  EXPECT_NEAR(rect->screenPivot().x, expected.x, 1e-3);
  EXPECT_NEAR(rect->screenPivot().y, expected.y, 1e-3);
}

// Placement runs after the per-frame updates, so a point moved during a frame is followed in
// that same frame.
class MovesTheWindowPoint : public Component {
 public:
  WindowUI* window = nullptr;
  void onFrame() override { window->SetWindowPosition({-3, -1, 0}); }
};

TEST_F(WindowPlacement, FollowsAPointMovedDuringTheSameFrame) {
  Camera* cam = addCamera({0, 0, -10});
  world->createObject("Mover")->addComponent<MovesTheWindowPoint>()->window = window;
  frame();
  const Vec3 expected = cam->WorldToScreenPoint({-3, -1, 0});
  EXPECT_NEAR(rect->screenPivot().x, expected.x, 1e-3);
  EXPECT_NEAR(rect->screenPivot().y, expected.y, 1e-3);
}

TEST_F(WindowPlacement, StaysWhereItIsWithoutACameraController) {
  addCamera({0, 0, -10}, false);
  rect->anchoredPosition = {7, 8};
  window->SetWindowPosition({2, 3, 0});
  frames(3);
  EXPECT_EQ(rect->anchoredPosition, (Vec2{7, 8}));
}

TEST_F(WindowPlacement, AClosedWindowIsNotPlaced) {
  addCamera({0, 0, -10});
  rect->anchoredPosition = {7, 8};
  window->CloseWindow();
  window->SetWindowPosition({2, 3, 0});
  frames(3);
  EXPECT_EQ(rect->anchoredPosition, (Vec2{7, 8}));
}

}  // namespace
}  // namespace qp::game::test
