// SDL's input events as the game sees them: keys and controllers as axes and buttons, the
// mouse and fingers as pointer events at the right place of a high-density screen.
#include <gtest/gtest.h>

#include "app/InputMapper.h"
#include "engine/appsupport/Application.h"
#include "app_test_support.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Joystick.h"

namespace qp::app {
namespace {

SDL_Event keyEvent(SDL_Keycode key, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event mouseButton(int x, int y, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event fingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

TEST(ScreenMapping, WindowPointsBecomeScreenPixelsFromTheBottom) {
  // A window of 960 x 540 points drawn with 1920 x 1080 pixels.
  const ScreenMapping hiDpi{{960, 540}, {1920, 1080}};
  struct Case {
    int x, y;
    Vec2 screen;
  };
  const Case cases[] = {
      {0, 0, {1, 1079}},       // the top left point: near the top of the screen
      {959, 539, {1919, 1}},   // the bottom right one
      {480, 135, {961, 809}},  // a quarter down from the top is three quarters up
  };
  for (const auto& c : cases) EXPECT_EQ(windowToScreen(c.x, c.y, hiDpi), c.screen) << c.x << "," << c.y;
  EXPECT_EQ(windowToScreen(10, 20, {{800, 600}, {800, 600}}), (Vec2{10.5f, 579.5f}));
  EXPECT_EQ(touchToScreen(0.25f, 0.25f, hiDpi), (Vec2{480, 810}));
}

TEST(InputMapper, KeysSteerTheAxesAndPressTheButtons) {
  World world;
  InputMapper mapper(world);
  Input& in = world.input();
  struct Step {
    SDL_Keycode key;
    bool down;
    float h, v;
    bool action, cancel;
  };
  // Each step adds to what the earlier ones hold.
  const Step steps[] = {
      {SDLK_RIGHT, true, 1, 0, false, false},
      {SDLK_a, true, 0, 0, false, false},  // left and right at once cancel out
      {SDLK_RIGHT, false, -1, 0, false, false},
      {SDLK_w, true, -1, 1, false, false},
      {SDLK_DOWN, true, -1, 0, false, false},
      {SDLK_SPACE, true, -1, 0, true, false},
      {SDLK_e, true, -1, 0, true, false},
      {SDLK_SPACE, false, -1, 0, true, false},  // E still holds the paw
      {SDLK_e, false, -1, 0, false, false},
      {SDLK_ESCAPE, true, -1, 0, false, true},
  };
  for (const auto& s : steps) {
    mapper.handle(keyEvent(s.key, s.down));
    EXPECT_EQ(in.getAxisRaw("Horizontal"), s.h) << SDL_GetKeyName(s.key) << (s.down ? " down" : " up");
    EXPECT_EQ(in.getAxisRaw("Vertical"), s.v) << SDL_GetKeyName(s.key);
    EXPECT_EQ(in.getButton("Action"), s.action) << SDL_GetKeyName(s.key);
    EXPECT_EQ(in.getButton("Cancel"), s.cancel) << SDL_GetKeyName(s.key);
  }
  EXPECT_TRUE(in.getKey(KeyCode::Escape));
  EXPECT_TRUE(in.getKeyDown(KeyCode::Escape));
  EXPECT_TRUE(in.getKey(KeyCode::A));
  EXPECT_TRUE(in.getKey(KeyCode::DownArrow));

  // A held key repeating is no new press.
  world.frame(0.02);
  mapper.handle(keyEvent(SDLK_ESCAPE, true, true));
  EXPECT_FALSE(in.getButtonDown("Cancel"));

  // Switching away lets go of everything, and the game sees the releases.
  mapper.releaseAll();
  EXPECT_EQ(in.getAxisRaw("Horizontal"), 0);
  EXPECT_EQ(in.getAxisRaw("Vertical"), 0);
  EXPECT_FALSE(in.getButton("Cancel"));
  EXPECT_TRUE(in.getButtonUp("Cancel"));
  EXPECT_FALSE(in.getKey(KeyCode::Escape));
  // Keys held before the switch do not come back by themselves.
  mapper.handle(keyEvent(SDLK_w, true));
  EXPECT_EQ(in.getAxisRaw("Horizontal"), 0);
  EXPECT_EQ(in.getAxisRaw("Vertical"), 1);
}

TEST(InputMapper, ReturnSpaceAndThePawSubmitAndRemappedKeysSteer) {
  World world;
  KeyBindings keys = KeyBindings::defaults();
  keys.bind(KeyAction::Left, 0, SDLK_j);  // J instead of the left arrow
  keys.bind(KeyAction::Back, 0, SDLK_q);  // Q instead of Escape
  InputMapper mapper(world, keys);
  Input& in = world.input();

  for (SDL_Keycode submit : {SDLK_RETURN, SDLK_KP_ENTER, SDLK_SPACE, SDLK_e}) {
    mapper.handle(keyEvent(submit, true));
    EXPECT_TRUE(in.getButton("Submit")) << SDL_GetKeyName(submit);
    EXPECT_EQ(in.getButton("Action"), submit == SDLK_SPACE || submit == SDLK_e) << SDL_GetKeyName(submit);
    mapper.handle(keyEvent(submit, false));
    EXPECT_FALSE(in.getButton("Submit"));
  }
  EXPECT_TRUE(in.getKeyUp(KeyCode::Return));  // the key codes come through as well

  mapper.handle(keyEvent(SDLK_j, true));
  EXPECT_EQ(in.getAxisRaw("Horizontal"), -1);
  mapper.handle(keyEvent(SDLK_j, false));
  mapper.handle(keyEvent(SDLK_LEFT, true));  // no action's key any more
  EXPECT_EQ(in.getAxisRaw("Horizontal"), 0);
  EXPECT_TRUE(in.getKey(KeyCode::LeftArrow));  // but still the key it is
  mapper.handle(keyEvent(SDLK_LEFT, false));

  // The back action answers to its key, and Escape, now no action's, is not the back key.
  mapper.handle(keyEvent(SDLK_ESCAPE, true));
  EXPECT_FALSE(in.getButton("Cancel"));
  EXPECT_FALSE(in.getKey(KeyCode::Escape));
  mapper.handle(keyEvent(SDLK_q, true));
  EXPECT_TRUE(in.getButton("Cancel"));
  EXPECT_TRUE(in.getKey(KeyCode::Escape));

  // New bindings take effect at once, on the keys already held.
  mapper.setBindings(KeyBindings::defaults());
  EXPECT_TRUE(in.getButton("Cancel"));  // Escape is held and is the back key again
}

// The on-screen controls: shown for touch and for a mouse press on them, hidden while keys or
// pads steer; hidden, a press on them still reaches them.
TEST(InputMapper, TouchControlsShowForTouchAndHideForKeys) {
  test::SceneWorld scene(R"([
    {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1000, 1000]}}, {"type": "RectTransform"}],
     "children": [
       {"name": "Stick", "components": [
          {"type": "RectTransform", "fields": {"anchoredPosition": [-250, 0], "sizeDelta": [200, 200]}},
          {"type": "Image"}, {"type": "Joystick", "fields": {"handleRange": 100}}, {"type": "TouchControl"}],
        "children": [{"name": "Handle", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"raycastTarget": false}}]}]},
       {"name": "Toggle", "components": [
          {"type": "RectTransform", "fields": {"anchoredPosition": [250, 0], "sizeDelta": [100, 100]}},
          {"type": "Image"}, {"type": "Toggle"}]}]}])",
                         1000, 1000);
  InputMapper mapper(scene.world);
  mapper.setScreen({{1000, 1000}, {1000, 1000}});
  Application& app = Application::global();
  auto* stick = scene.get<Joystick>("Canvas/Stick");
  ASSERT_TRUE(stick);
  EXPECT_TRUE(app.touchControlsShown());  // nothing has steered yet

  mapper.handle(keyEvent(SDLK_RIGHT, true));
  EXPECT_FALSE(app.touchControlsShown());
  mapper.handle(keyEvent(SDLK_RIGHT, false));
  mapper.handle(keyEvent(SDLK_F5, true));  // a key that steers nothing changes nothing
  mapper.handle(mouseButton(750, 500, true));  // the mouse on another control: still hidden
  mapper.handle(mouseButton(750, 500, false));
  EXPECT_FALSE(app.touchControlsShown());

  // The mouse pressed where the hidden stick is: shown, and the stick has the press.
  mapper.handle(mouseButton(250, 450, true));
  EXPECT_TRUE(app.touchControlsShown());
  EXPECT_NEAR(stick->Vertical(), 0.5f, 0.02f);
  mapper.handle(mouseButton(250, 450, false));

  mapper.handle(keyEvent(SDLK_SPACE, true));
  EXPECT_FALSE(app.touchControlsShown());
  // A finger anywhere: touch play.
  mapper.handle(fingerEvent(SDL_FINGERDOWN, 3, 0.75f, 0.1f));
  EXPECT_TRUE(app.touchControlsShown());
}

const char* kToggleHigh = R"([
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1920, 1080]}}, {"type": "RectTransform"}],
   "children": [
     {"name": "Toggle", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 300], "sizeDelta": [100, 100]}},
        {"type": "Image"}, {"type": "Toggle"}]}]}
])";

TEST(InputMapper, MouseClicksLandWhereTheyAreDrawn) {
  // The toggle sits 300 pixels above the centre of a 1920 x 1080 screen, in a window of half
  // as many points: 95 to 145 points from the window's top.
  test::SceneWorld scene(kToggleHigh, 1920, 1080);
  InputMapper mapper(scene.world);
  mapper.setScreen({{960, 540}, {1920, 1080}});
  auto* toggle = scene.get<Toggle>("Canvas/Toggle");
  ASSERT_TRUE(toggle);

  // The same distance below the centre is not the toggle: the y axis is turned the right way.
  mapper.handle(mouseButton(480, 420, true));
  mapper.handle(mouseButton(480, 420, false));
  EXPECT_FALSE(toggle->isOn);

  mapper.handle(mouseButton(480, 120, true));
  mapper.handle(mouseButton(480, 120, false));
  EXPECT_TRUE(toggle->isOn);

  // Pressed on it and let go elsewhere is no click.
  mapper.handle(mouseButton(480, 120, true));
  mapper.handle(mouseButton(100, 500, false));
  EXPECT_TRUE(toggle->isOn);
}

const char* kStickAndToggle = R"([
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1000, 1000]}}, {"type": "RectTransform"}],
   "children": [
     {"name": "Stick", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [-250, 0], "sizeDelta": [200, 200]}},
        {"type": "Image"}, {"type": "Joystick", "fields": {"handleRange": 100}}],
      "children": [{"name": "Handle", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"raycastTarget": false}}]}]},
     {"name": "Toggle", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [250, 0], "sizeDelta": [100, 100]}},
        {"type": "Image"}, {"type": "Toggle"}]}]}
])";

TEST(InputMapper, EachFingerIsAPointerOfItsOwn) {
  test::SceneWorld scene(kStickAndToggle, 1000, 1000);
  InputMapper mapper(scene.world);
  mapper.setScreen({{1000, 1000}, {1000, 1000}});
  auto* stick = scene.get<Joystick>("Canvas/Stick");
  auto* toggle = scene.get<Toggle>("Canvas/Toggle");

  // One thumb on the stick, pushed up; another taps the toggle meanwhile.
  mapper.handle(fingerEvent(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
  mapper.handle(fingerEvent(SDL_FINGERMOTION, 7, 0.25f, 0.45f));
  EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-4);
  mapper.handle(fingerEvent(SDL_FINGERDOWN, 9, 0.75f, 0.5f));
  mapper.handle(fingerEvent(SDL_FINGERUP, 9, 0.75f, 0.5f));
  EXPECT_TRUE(toggle->isOn);
  EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-4);  // the tap did not disturb the thumb

  // Switching away lifts the thumb: the stick is let go.
  mapper.releaseAll();
  EXPECT_EQ(stick->input(), (Vec2{}));
}

TEST(InputMapper, ControllersSteerAndPressLikeTheKeyboard) {
  ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  World world;
  InputMapper mapper(world);
  Input& in = world.input();
  auto pump = [&] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) mapper.handle(e);
  };
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(device);
  ASSERT_TRUE(pad);
  pump();  // the mapper opens the controller when it arrives

  struct Step {
    int axis, axisValue;    // -1: no axis this step
    int button, pressed;    // -1: no button this step
    float h, v;
    bool action, cancel;
  };
  const Step steps[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, -1, 0, 1, 0, false, false},
      {SDL_CONTROLLER_AXIS_LEFTX, 4000, -1, 0, 0, 0, false, false},  // inside the dead zone
      {SDL_CONTROLLER_AXIS_LEFTY, -32768, -1, 0, 0, 1, false, false},  // stick up is up
      {-1, 0, SDL_CONTROLLER_BUTTON_A, 1, 0, 1, true, false},
      {-1, 0, SDL_CONTROLLER_BUTTON_A, 0, 0, 1, false, false},
      {-1, 0, SDL_CONTROLLER_BUTTON_START, 1, 0, 1, false, true},
      {SDL_CONTROLLER_AXIS_LEFTY, 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1, -1, 0, false, true},
  };
  for (const auto& s : steps) {
    if (s.axis >= 0) SDL_JoystickSetVirtualAxis(pad, s.axis, static_cast<Sint16>(s.axisValue));
    if (s.button >= 0) SDL_JoystickSetVirtualButton(pad, s.button, static_cast<Uint8>(s.pressed));
    SDL_JoystickUpdate();
    pump();
    EXPECT_EQ(in.getAxisRaw("Horizontal"), s.h) << "axis " << s.axis << " button " << s.button;
    EXPECT_EQ(in.getAxisRaw("Vertical"), s.v) << "axis " << s.axis << " button " << s.button;
    EXPECT_EQ(in.getButton("Action"), s.action) << "button " << s.button;
    EXPECT_EQ(in.getButton("Cancel"), s.cancel) << "button " << s.button;
  }
  EXPECT_TRUE(in.getKey(KeyCode::Escape));  // Start is the pause key too
  // The menus may read key codes: the d-pad stands for the arrows, A for Return.
  EXPECT_TRUE(in.getKey(KeyCode::LeftArrow));
  EXPECT_FALSE(in.getKey(KeyCode::RightArrow));
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickUpdate();
  pump();
  EXPECT_TRUE(in.getButton("Submit"));
  EXPECT_TRUE(in.getKey(KeyCode::Return));
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickUpdate();
  pump();
  EXPECT_FALSE(in.getKey(KeyCode::Return));
  EXPECT_FALSE(Application::global().touchControlsShown());  // the pad steers

  // The keyboard wins while it steers; the pad again when it lets go.
  mapper.handle(keyEvent(SDLK_RIGHT, true));
  EXPECT_EQ(in.getAxisRaw("Horizontal"), 1);
  mapper.handle(keyEvent(SDLK_RIGHT, false));
  EXPECT_EQ(in.getAxisRaw("Horizontal"), -1);

  // Remapped: X is the paw and A is nothing; Return follows the paw's button.
  PadBindings remapped = PadBindings::defaults();
  remapped.bind(PadAction::Paw, 0, SDL_CONTROLLER_BUTTON_X);
  mapper.setPadBindings(remapped);
  for (const auto& [button, paw] : {std::pair{SDL_CONTROLLER_BUTTON_A, false}, std::pair{SDL_CONTROLLER_BUTTON_X, true}}) {
    SDL_JoystickSetVirtualButton(pad, button, 1);
    SDL_JoystickUpdate();
    pump();
    EXPECT_EQ(in.getButton("Action"), paw) << padButtonName(button);
    EXPECT_EQ(in.getKey(KeyCode::Return), paw) << padButtonName(button);
    SDL_JoystickSetVirtualButton(pad, button, 0);
    SDL_JoystickUpdate();
    pump();
  }

  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(device);
  pump();  // unplugged: what it held is let go
  EXPECT_EQ(in.getAxisRaw("Horizontal"), 0);
  EXPECT_FALSE(in.getButton("Cancel"));
  SDL_Quit();
}

TEST(InputMapper, IAndTabOpenTheInventorySelection) {
  World world;
  InputMapper mapper(world, KeyBindings::defaults());
  Input& in = world.input();
  for (SDL_Keycode key : {SDLK_i, SDLK_TAB}) {
    mapper.handle(keyEvent(key, true));
    EXPECT_TRUE(in.getButtonDown("Inventory")) << SDL_GetKeyName(key);
    EXPECT_FALSE(in.getButton("Action"));
    mapper.handle(keyEvent(key, false));
    EXPECT_FALSE(in.getButton("Inventory"));
    in.endFrame();
  }
}

}  // namespace
}  // namespace qp::app
