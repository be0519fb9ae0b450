#pragma once
// Turns SDL's input events into the engine's input state and pointer events:
//   keyboard     the bound direction keys (KeyBindings: arrows / WASD) -> axes "Horizontal" and
//                "Vertical"; the paw keys (Space, E) -> button "Action"; the back key (Escape)
//                -> button "Cancel" and KeyCode::Escape; Return, keypad Enter and the paw keys
//                -> button "Submit"; the keys the game names -> their KeyCodes
//   mouse, touch -> PointerEvents (the left button; each finger a pointer of its own)
//   controllers  left stick and d-pad -> the axes, the d-pad also as the arrow keys; the paw's
//                buttons (PadBindings: A) -> "Action", "Submit" and KeyCode::Return; the back
//                buttons (B, Start) -> "Cancel" and Escape, as the back or pause key; the
//                inventory's (Y) -> "Inventory"
// So the menus can be driven by reading either the axes and the named buttons or the key codes,
// from the keyboard or a pad alike.
//
// The on-screen controls (objects with a TouchControl) are shown while the last input was a
// finger, or the mouse pressed on one of them; keys and pads hide them (Application's
// touchControlsShown). Hidden, they still answer a press, which shows them again.
//
// SDL counts window coordinates from the top left, y down; the game counts pixels of the drawn
// output from the bottom left, y up. The two differ in size on a high-density screen.
#include <map>
#include <set>

#include <SDL.h>

#include "app/KeyBindings.h"
#include "app/PadBindings.h"
#include "app/SdlHandles.h"
#include "app/SdlWindow.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEvents.h"

namespace qp {
class World;
}

namespace qp::app {

struct ScreenMapping {
  PixelSize window;  // what mouse events count in
  PixelSize output;  // what the game draws and lays out in
};

// A point of the window (SDL's mouse coordinates) as game screen pixels, taking the pixel's centre.
Vec2 windowToScreen(int x, int y, const ScreenMapping& m);
// A finger position (fractions of the window, from the top left) as game screen pixels.
Vec2 touchToScreen(float x, float y, const ScreenMapping& m);
// The key the game knows by this SDL key, or KeyCode::None.
KeyCode keyCodeFor(SDL_Keycode key);

class InputMapper {
 public:
  // Sticks that rest a little off centre read as zero inside this fraction of their travel.
  static constexpr float kStickDeadZone = 0.25f;

  explicit InputMapper(World& world, KeyBindings bindings = KeyBindings::defaults());

  const KeyBindings& bindings() const { return bindings_; }
  void setBindings(const KeyBindings& b);
  const PadBindings& padBindings() const { return padBindings_; }
  void setPadBindings(const PadBindings& b);

  void setScreen(const ScreenMapping& m) { screen_ = m; }
  // Feeds one event; others than input events are ignored.
  void handle(const SDL_Event& e);
  // Lets go of every key, button, stick and pointer (the window lost focus).
  void releaseAll();

  PointerEvents& pointers() { return pointers_; }

 private:
  struct Pad {
    ControllerPtr controller;
    float stickX = 0, stickY = 0;  // y up, dead zone applied
    std::set<int> buttons;         // SDL_GameControllerButton values held
  };
  void key(const SDL_KeyboardEvent& e);
  void controllerAdded(int deviceIndex);
  void controllerButton(const SDL_ControllerButtonEvent& e);
  void controllerAxis(const SDL_ControllerAxisEvent& e);
  void finger(const SDL_TouchFingerEvent& e);
  void mouseButton(const SDL_MouseButtonEvent& e);
  void steeredBy(bool touch);
  // Pushes the axes and buttons that the held keys and pads make into the input state.
  void apply();

  Input& input_;
  KeyBindings bindings_;
  PadBindings padBindings_ = PadBindings::defaults();
  PointerEvents pointers_;
  ScreenMapping screen_;
  std::set<SDL_Keycode> keys_;
  std::map<SDL_JoystickID, Pad> pads_;
  bool mousePressed_ = false;
  std::map<SDL_FingerID, int> fingers_;  // finger -> pointer id (1, 2, ...; the mouse is 0)
};

}  // namespace qp::app
