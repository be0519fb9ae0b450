// The desktop settings screen driven by key events, as a player would: choosing rows, changing
// values, binding keys.
#include <gtest/gtest.h>

#include "app/SettingsOverlay.h"

namespace qp::app {
namespace {

SDL_Event key(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  return e;
}

class OverlayTest : public ::testing::Test {
 protected:
  // No drawing here, so no renderer.
  SettingsOverlay overlay{nullptr, false};
  ScreenMapping screen{{1280, 720}, {1280, 720}};
  bool press(SDL_Keycode k) { return overlay.handle(key(k), screen); }
  // Down to the row whose label is `label`.
  void goTo(const std::string& label) {
    for (std::size_t i = 0; i < overlay.rowCount() && overlay.rowTexts(overlay.selectedRow())[0] != label; ++i) press(SDLK_DOWN);
    ASSERT_EQ(overlay.rowTexts(overlay.selectedRow())[0], label);
  }
};

TEST_F(OverlayTest, ValuesChangeWithTheArrowsAndReturn) {
  overlay.open(DesktopSettings{});
  EXPECT_TRUE(press(SDLK_RETURN));  // fullscreen on
  EXPECT_TRUE(overlay.settings().fullscreen);
  goTo("Frame-rate cap without sync");
  EXPECT_TRUE(press(SDLK_RIGHT));
  EXPECT_EQ(overlay.settings().frameRateCap, 75);
  for (int i = 0; i < 10; ++i) press(SDLK_RIGHT);
  EXPECT_EQ(overlay.settings().frameRateCap, 240);  // held at the top
  EXPECT_FALSE(press(SDLK_RIGHT));
  goTo("Language");
  press(SDLK_RIGHT);
  EXPECT_EQ(overlay.settings().language, "ru");
  EXPECT_EQ(overlay.rowTexts(overlay.selectedRow())[1], "Русский");
  for (int i = 0; i < 4; ++i) press(SDLK_UP);  // up from the top row wraps round to the last
  EXPECT_EQ(overlay.rowTexts(overlay.selectedRow())[0], "Close (Esc)");
  press(SDLK_ESCAPE);
  EXPECT_FALSE(overlay.isOpen());
}

TEST_F(OverlayTest, AKeyIsBoundByPressingItAndAnActionKeepsOneKey) {
  overlay.open(DesktopSettings{});
  goTo("Paw");
  press(SDLK_RETURN);
  ASSERT_TRUE(overlay.capturing());
  EXPECT_EQ(overlay.rowTexts(overlay.selectedRow())[1], "press a key…");
  EXPECT_FALSE(press(SDLK_F11));  // the game's own keys are not taken
  EXPECT_TRUE(press(SDLK_ESCAPE));  // even Escape can be bound while waiting for a key
  EXPECT_FALSE(overlay.capturing());
  EXPECT_EQ(overlay.settings().keys.keys(KeyAction::Paw), (std::vector<SDL_Keycode>{SDLK_ESCAPE, SDLK_e}));
  EXPECT_TRUE(overlay.settings().keys.keys(KeyAction::Back).empty());  // taken from "back"

  // The second key: right, Return, the key; then Delete takes it away again.
  press(SDLK_RIGHT);
  press(SDLK_RETURN);
  EXPECT_TRUE(press(SDLK_j));
  EXPECT_EQ(overlay.settings().keys.keys(KeyAction::Paw), (std::vector<SDL_Keycode>{SDLK_ESCAPE, SDLK_j}));
  EXPECT_TRUE(press(SDLK_DELETE));
  EXPECT_EQ(overlay.settings().keys.keys(KeyAction::Paw), (std::vector<SDL_Keycode>{SDLK_ESCAPE}));
  press(SDLK_LEFT);
  EXPECT_FALSE(press(SDLK_DELETE));  // the last key stays
  EXPECT_EQ(overlay.settings().keys.keys(KeyAction::Paw).size(), 1u);

  // F1 while waiting keeps the old key.
  press(SDLK_RETURN);
  overlay.handle(key(SDLK_F1), screen);
  EXPECT_FALSE(overlay.capturing());
  EXPECT_EQ(overlay.settings().keys.keys(KeyAction::Paw), (std::vector<SDL_Keycode>{SDLK_ESCAPE}));

  goTo("Default keys and buttons");
  EXPECT_TRUE(press(SDLK_RETURN));
  EXPECT_EQ(overlay.settings().keys, KeyBindings::defaults());
}

SDL_Event padButton(int button) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}

TEST_F(OverlayTest, APadButtonIsBoundByPressingItOnThePad) {
  overlay.open(DesktopSettings{});
  goTo("Pad: paw");
  EXPECT_EQ(overlay.rowTexts(overlay.selectedRow())[1], "a");
  press(SDLK_RETURN);
  ASSERT_TRUE(overlay.capturing());
  EXPECT_FALSE(press(SDLK_j)) << "a pad row waits for a pad button";
  EXPECT_FALSE(overlay.handle(padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT), screen)) << "the d-pad always steers";
  ASSERT_TRUE(overlay.capturing());
  EXPECT_TRUE(overlay.handle(padButton(SDL_CONTROLLER_BUTTON_B), screen));
  EXPECT_EQ(overlay.settings().pad.buttons(PadAction::Paw), (std::vector<int>{SDL_CONTROLLER_BUTTON_B}));
  EXPECT_EQ(overlay.settings().pad.buttons(PadAction::Back), (std::vector<int>{SDL_CONTROLLER_BUTTON_START}))
      << "taken from back";

  goTo("Pad: back, pause");
  EXPECT_FALSE(press(SDLK_DELETE)) << "an action keeps its last button";
  press(SDLK_RETURN);
  press(SDLK_ESCAPE);  // keeps the old one
  EXPECT_FALSE(overlay.capturing());
  EXPECT_EQ(overlay.settings().pad.buttons(PadAction::Back), (std::vector<int>{SDL_CONTROLLER_BUTTON_START}));

  goTo("Default keys and buttons");
  EXPECT_TRUE(press(SDLK_RETURN));
  EXPECT_EQ(overlay.settings().pad, PadBindings::defaults());
}

}  // namespace
}  // namespace qp::app
