// The level camera: the glide towards its target, the level's borders at any window shape, the
// pause and the menus holding it still, free panning by dragging, the joystick shown only while
// the cat is followed, the timed focus on another object, and the floating windows following
// the view in the frame it moves.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraFocusTime.h"
#include "game/camera/FreeScroller.h"
#include "game/cat/Player.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

// A camera at the origin with its controller, and a target; no game controller unless a test
// loads the menu scene. A 1920x1080 screen and size 5 give a view of 17.78 x 10 units.
class CameraTest : public GameTest {
 protected:
  void SetUp() override {
    Application::global().setScreenSize(1920, 1080);
    camObject = world->createObject("Main Camera");
    camObject->setTag("MainCamera");
    camObject->setLocalPosition({0, 0, -10});
    cam = camObject->addComponent<Camera>();
    controller = camObject->addComponent<CameraController>();
    target = world->createObject("Vase");
    controller->followTargetLogic.target = Ref<SceneObject>(target);
    controller->followTargetLogic.followTarget = true;
    controller->min_Screen_XY = {-100, -100};
    controller->max_Screen_XY = {100, 100};
    frame();  // the first frame puts the camera on the target, at the origin
  }
  Vec3 camAt() const { return camObject->position(); }

  SceneObject* camObject = nullptr;
  Camera* cam = nullptr;
  CameraController* controller = nullptr;
  SceneObject* target = nullptr;
};

TEST_F(CameraTest, TakesTheMainCameraWhenCreated) { EXPECT_EQ(controller->cam.get(), cam); }

struct GlideCase {
  const char* name;
  float smooth;
  double dt;
  int frames;
  float expectedX;  // the target is at x = 10
};

class Glide : public CameraTest, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(Glide, Table) {
  const GlideCase& c = GetParam();
  controller->followTargetLogic.smooth = c.smooth;
  target->setPosition({10, 4, 3});
  frames(c.frames, c.dt);
  EXPECT_NEAR(camAt().x, c.expectedX, 1e-4);
  EXPECT_NEAR(camAt().y, c.expectedX * 0.4f, 1e-4);
  EXPECT_FLOAT_EQ(camAt().z, -10);  // depth is never changed
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Glide,
    ::testing::Values(GlideCase{"SmoothTimesDtOfOneArrivesInOneFrame", 50, 0.02, 1, 10},
                      GlideCase{"SmoothTimesDtAboveOneArrivesWithoutOvershoot", 200, 0.02, 1, 10},
                      GlideCase{"SmoothZeroNeverMoves", 0, 0.02, 100, 0},
                      GlideCase{"PartWayIsThatFractionOfTheRest", 5, 0.02, 1, 1},      // 10 x 0.1
                      GlideCase{"TwoFramesTakeTheFractionTwice", 5, 0.02, 2, 1.9f}),  // 1 + 9 x 0.1
    [](const auto& info) { return std::string(info.param.name); });

// A level's camera opens on its target, inside the borders, whatever its smoothing.
TEST_F(GameTest, ALevelsCameraStartsOnItsTargetInsideTheBorders) {
  Application::global().setScreenSize(1000, 1000);  // half width 5
  SceneObject* camera = world->createObject("Main Camera");
  camera->setLocalPosition({40, 40, -10});
  camera->addComponent<Camera>();
  SceneObject* cat = world->createObject("Player");
  cat->setPosition({-9, 1, 0});
  SceneObject* rig = world->createObject("Rig");
  rig->setActive(false);
  auto* ctl = rig->addComponent<CameraController>();
  ctl->followTargetLogic = {Ref<SceneObject>(cat), {0, 0.5f}, 0, true};
  ctl->min_Screen_XY = {-10, -5};
  ctl->max_Screen_XY = {10, 5};
  rig->setActive(true);
  frame();
  EXPECT_NEAR(camera->position().x, -5, 1e-4);
  EXPECT_NEAR(camera->position().y, 0, 1e-4) << "the rectangle is exactly as tall as the view";
  EXPECT_FLOAT_EQ(camera->position().z, -10);
}

TEST_F(CameraTest, TheMasterSwitchOffHoldsTheCamera) {
  controller->followTargetLogic.followTarget = false;
  controller->followTargetLogic.smooth = 100;
  target->setPosition({10, 4, 0});
  frames(5);
  EXPECT_EQ(camAt(), (Vec3{0, 0, -10}));
}

TEST_F(CameraTest, TheOffsetIsAddedToTheTarget) {
  controller->followTargetLogic.smooth = 100;
  controller->followTargetLogic.targetOffset = {1, 2};
  target->setPosition({10, 4, 0});
  frame();
  EXPECT_NEAR(camAt().x, 11, 1e-4);
  EXPECT_NEAR(camAt().y, 6, 1e-4);
}

struct BorderCase {
  const char* name;
  int screenW, screenH;
  Vec2 min, max;
  Vec3 targetAt;
  Vec2 expected;
};

class Borders : public CameraTest, public ::testing::WithParamInterface<BorderCase> {};

// Size 5: half the view's height is 5; its half width is 5 x width / height.
TEST_P(Borders, Table) {
  const BorderCase& c = GetParam();
  Application::global().setScreenSize(c.screenW, c.screenH);
  controller->min_Screen_XY = c.min;
  controller->max_Screen_XY = c.max;
  controller->followTargetLogic.smooth = 100;
  target->setPosition(c.targetAt);
  frame();
  EXPECT_NEAR(camAt().x, c.expected.x, 1e-3);
  EXPECT_NEAR(camAt().y, c.expected.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Borders,
    ::testing::Values(
        // 1000x1000: half width 5. The view's edge stops at the border.
        BorderCase{"InsideIsFree", 1000, 1000, {-20, -20}, {20, 20}, {3, -4, 0}, {3, -4}},
        BorderCase{"StopsHalfAViewInsideTheRight", 1000, 1000, {-20, -20}, {20, 20}, {30, 0, 0}, {15, 0}},
        BorderCase{"StopsHalfAViewInsideTheBottom", 1000, 1000, {-20, -20}, {20, 20}, {0, -30, 0}, {0, -15}},
        // Narrower than the view: held at the rectangle's middle, whichever side the target is.
        BorderCase{"NarrowerThanTheViewHoldsTheMiddleTargetLeft", 1000, 1000, {2, -20}, {8, 20}, {-50, 0, 0}, {5, 0}},
        BorderCase{"NarrowerThanTheViewHoldsTheMiddleTargetRight", 1000, 1000, {2, -20}, {8, 20}, {50, 0, 0}, {5, 0}},
        BorderCase{"LowerThanTheViewHoldsTheMiddle", 1000, 1000, {-20, -1}, {20, 3}, {0, 9, 0}, {0, 1}},
        // The same level scrolls on a narrow window and is held centred on a wide one.
        BorderCase{"PortraitScrollsAWideLevel", 720, 1280, {-9, -5}, {9, 5}, {9, 0, 0}, {9 - 2.8125f, 0}},
        BorderCase{"FourByThreeScrollsIt", 800, 600, {-9, -5}, {9, 5}, {9, 0, 0}, {9 - 6.6667f, 0}},
        BorderCase{"UltraWideHoldsItCentred", 2560, 1080, {-9, -5}, {9, 5}, {9, 0, 0}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, ANewWindowShapeTakesEffectAtTheNextFrame) {
  controller->min_Screen_XY = {-10, -5};
  controller->max_Screen_XY = {10, 5};
  controller->followTargetLogic.smooth = 100;
  target->setPosition({10, 0, 0});
  Application::global().setScreenSize(1000, 1000);  // half width 5
  frame();
  EXPECT_NEAR(camAt().x, 5, 1e-3);
  Application::global().setScreenSize(500, 1000);  // half width 2.5
  frame();
  EXPECT_NEAR(camAt().x, 7.5f, 1e-3);
}

TEST_F(CameraTest, AMissingTargetLeavesTheCameraWhereItIs) {
  controller->followTargetLogic.smooth = 100;
  world->destroy(target);
  frames(3);
  EXPECT_EQ(camAt(), (Vec3{0, 0, -10}));
}

TEST_F(CameraTest, JumpingToTheTargetIgnoresSmoothingAndBorders) {
  controller->min_Screen_XY = {-1, -1};
  controller->max_Screen_XY = {1, 1};
  target->setPosition({30, 7, 2});
  controller->SetPositionInFrontOfTarget();
  EXPECT_EQ(camAt(), (Vec3{30, 7, -10}));
}

// ---------------------------------------------------------------- the pause and the menus

struct HoldCase {
  const char* name;
  bool levelInPlay;  // pauseAvalable
  bool paused;       // gameOnPause
  bool freeMode;
  bool moves;
};

class HeldByTheGame : public CameraTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(HeldByTheGame, Table) {
  const HoldCase& c = GetParam();
  loadMenu();
  core()->pauseAvalable = c.levelInPlay;
  core()->gameOnPause = c.paused;
  SceneObject* freeTarget = world->createObject("FreeTarget");
  freeTarget->setPosition({0, 0, 0});
  controller->freeCamera.freeCameraTarget = Ref<SceneObject>(freeTarget);
  controller->freeCamera.freeCamera = c.freeMode;
  controller->freeCamera.smooth = 100;
  controller->followTargetLogic.smooth = 100;
  target->setPosition({10, 0, 0});
  if (c.freeMode) freeTarget->setPosition({-10, 0, 0});
  frames(3);
  const float expected = c.moves ? (c.freeMode ? -10.0f : 10.0f) : 0.0f;
  EXPECT_NEAR(camAt().x, expected, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Rules, HeldByTheGame,
                         ::testing::Values(HoldCase{"InPlayFollows", true, false, false, true},
                                           HoldCase{"InPlayFreeModeFollowsTheDraggedPoint", true, false, true, true},
                                           HoldCase{"PausedHolds", true, true, false, false},
                                           HoldCase{"PausedHoldsInFreeModeToo", true, true, true, false},
                                           HoldCase{"InTheMenusHolds", false, false, false, false},
                                           HoldCase{"InTheMenusHoldsInFreeModeToo", false, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- free mode

TEST_F(CameraTest, FreeModeStartsFromTheCurrentView) {
  SceneObject* freeTarget = world->createObject("FreeTarget");
  freeTarget->setPosition({50, 50, 4});
  controller->freeCamera.freeCameraTarget = Ref<SceneObject>(freeTarget);
  controller->followTargetLogic.smooth = 5;
  target->setPosition({10, 0, 0});
  // In follow mode the free target is put on the view before the view moves on.
  frame();
  EXPECT_NEAR(freeTarget->position().x, 0, 1e-4);
  EXPECT_NEAR(freeTarget->position().y, 0, 1e-4);
  EXPECT_FLOAT_EQ(freeTarget->position().z, 4);
  const float seen = camAt().x;
  frame();
  EXPECT_NEAR(freeTarget->position().x, seen, 1e-4);
}

TEST_F(CameraTest, FreeModeWithoutItsTargetSwitchesItselfOff) {
  controller->freeCamera.freeCamera = true;
  frame();
  EXPECT_FALSE(controller->FreeCameraEnable());
  EXPECT_FALSE(CameraController::freeModeOn());
}

TEST_F(CameraTest, TheOffsetAppliesInFreeModeToo) {
  SceneObject* freeTarget = world->createObject("FreeTarget");
  controller->freeCamera.freeCameraTarget = Ref<SceneObject>(freeTarget);
  controller->freeCamera.freeCamera = true;
  controller->freeCamera.smooth = 100;
  controller->followTargetLogic.targetOffset = {0, 1.5f};
  freeTarget->setPosition({-4, 0, 0});
  frame();
  EXPECT_NEAR(camAt().x, -4, 1e-4);
  EXPECT_NEAR(camAt().y, 1.5f, 1e-4);
}

struct DragCase {
  const char* name;
  Vec2 start;  // the free target before the drag
  Vec2 pointerMove;
  Vec2 expected;
};

class Drag : public CameraTest, public ::testing::WithParamInterface<DragCase> {};

// speed 2 and the physics step of 0.02 s: a pixel of movement moves the point 0.04 units, after
// the point has been clamped to the raw rectangle (-10..10, -5..5).
TEST_P(Drag, Table) {
  const DragCase& c = GetParam();
  controller->min_Screen_XY = {-10, -5};
  controller->max_Screen_XY = {10, 5};
  SceneObject* freeTarget = world->createObject("FreeTarget");
  freeTarget->setPosition({c.start.x, c.start.y, 7});
  controller->freeCamera.freeCameraTarget = Ref<SceneObject>(freeTarget);
  controller->FreeMove(c.pointerMove);
  EXPECT_NEAR(freeTarget->position().x, c.expected.x, 1e-4);
  EXPECT_NEAR(freeTarget->position().y, c.expected.y, 1e-4);
  EXPECT_FLOAT_EQ(freeTarget->position().z, 7);
}

INSTANTIATE_TEST_SUITE_P(Rules, Drag,
                         ::testing::Values(DragCase{"MovesWithTheFinger", {1, 1}, {50, -25}, {3, 0}},
                                           DragCase{"ClampedBeforeTheStep", {30, 0}, {0, 0}, {10, 0}},
                                           DragCase{"MayEndOneStepOutside", {10, 5}, {25, 25}, {11, 6}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The scroller element acts only while panning is permitted.
TEST_F(CameraTest, TheScrollerIgnoresPointersUnlessPanningIsPermitted) {
  loadMenu();
  SceneObject* freeTarget = world->createObject("FreeTarget");
  controller->freeCamera.freeCameraTarget = Ref<SceneObject>(freeTarget);
  auto* scroller = world->createObject("Scroller")->addComponent<FreeScroller>();
  PointerEventData e;
  e.delta = {50, 0};

  FreeScroller::freeCameraActive = false;
  scroller->onPointerDown(e);
  scroller->onDrag(e);
  EXPECT_FALSE(controller->FreeCameraEnable());
  EXPECT_FLOAT_EQ(freeTarget->position().x, 0);

  FreeScroller::freeCameraActive = true;
  scroller->onPointerDown(e);
  EXPECT_TRUE(controller->FreeCameraEnable());
  EXPECT_TRUE(shownSelf("Canvas/FreeCameraWindow"));
  EXPECT_FALSE(shownSelf("Canvas/Gameplay"));
  scroller->onDrag(e);
  EXPECT_NEAR(freeTarget->position().x, 2, 1e-4);
  scroller->onPointerUp(e);
  EXPECT_FALSE(controller->FreeCameraEnable());
  EXPECT_FALSE(shownSelf("Canvas/FreeCameraWindow"));
  EXPECT_TRUE(shownSelf("Canvas/Gameplay"));
}

TEST_F(CameraTest, ClosingTheFreeCameraWindowStopsFreeMode) {
  loadMenu();
  controller->freeCamera.freeCamera = true;
  ui()->FreeCameraWindow(false);
  EXPECT_FALSE(controller->FreeCameraEnable());
}

// ---------------------------------------------------------------- targets

TEST_F(CameraTest, TheJoystickIsShownOnlyWhileTheCatIsFollowed) {
  SceneObject* joystick = world->createObject("Joystick");
  world->createObject("Spawner")->addComponent<SpawnJoystick>()->joystick = Ref<SceneObject>(joystick);
  SceneObject* cat = world->createObject("Player");
  cat->addComponent<Player>();

  controller->SetTarget(target);
  EXPECT_FALSE(joystick->activeSelf());
  EXPECT_EQ(controller->followTargetLogic.target.get(), target);
  controller->SetTarget(cat);
  EXPECT_TRUE(joystick->activeSelf());
  controller->SetTarget(world->createObject("Player"));  // the cat's conventional name
  EXPECT_TRUE(joystick->activeSelf());
}

class FocusTime : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    cat = world->createObject("Player");
    cat->addComponent<Player>();
    controller->followTargetLogic.target = Ref<SceneObject>(cat);
    SceneObject* o = world->createObject("Focus", nullptr);
    o->setActive(false);
    focus = o->addComponent<CameraFocusTime>();
    focus->newTarget = Ref<SceneObject>(target);
    focus->timer = 1;
  }
  SceneObject* cat = nullptr;
  CameraFocusTime* focus = nullptr;
};

TEST_F(FocusTime, ShowsItsTargetForItsTimeThenTheCatOnce) {
  controller->SetSmooth(3);
  focus->object()->setActive(true);
  frame();
  EXPECT_EQ(controller->followTargetLogic.target.get(), target);
  frames(45);  // 0.9 s
  EXPECT_EQ(controller->followTargetLogic.target.get(), target);
  frames(10);
  EXPECT_EQ(controller->followTargetLogic.target.get(), cat);
  EXPECT_FLOAT_EQ(controller->followTargetLogic.smooth, 3);  // the smoothing is not touched

  // Shown again later, it does not take the camera again.
  focus->object()->setActive(false);
  frame();
  focus->object()->setActive(true);
  frames(2);
  EXPECT_EQ(controller->followTargetLogic.target.get(), cat);
}

// ---------------------------------------------------------------- floating windows

// The windows of the menu scene are made before a level's camera controller, so their own
// placement runs before the camera moves; they still sit over their point in that frame.
TEST_F(CameraTest, AWindowMadeBeforeTheControllerFollowsTheViewInTheSameFrame) {
  world.reset();
  world = std::make_unique<World>();
  SceneObject* canvasObject = world->createObject("Canvas");
  canvasObject->addComponent<Canvas>();
  SceneObject* w = world->createObject("Window", canvasObject);
  auto* rect = w->addComponent<RectTransform>();
  auto* window = w->addComponent<WindowUI>();
  window->SetWindowPosition({2, 3, 0});

  SceneObject* camera = world->createObject("Main Camera");
  camera->setTag("MainCamera");
  camera->setLocalPosition({0, 0, -10});
  Camera* c = camera->addComponent<Camera>();
  auto* ctl = camera->addComponent<CameraController>();
  SceneObject* aim = world->createObject("Aim");
  aim->setPosition({6, 1, 0});
  ctl->followTargetLogic = {Ref<SceneObject>(aim), {}, 50, true};
  ctl->min_Screen_XY = {-100, -100};
  ctl->max_Screen_XY = {100, 100};
  frame();
  ASSERT_NEAR(camera->position().x, 6, 1e-4);
  const Vec3 expected = c->WorldToScreenPoint({2, 3, 0});
  EXPECT_NEAR(rect->screenPivot().x, expected.x, 1e-3);
  EXPECT_NEAR(rect->screenPivot().y, expected.y, 1e-3);
}

}  // namespace
}  // namespace qp::game::test
