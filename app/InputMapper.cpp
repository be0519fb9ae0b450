/*
 * Keeps what is held down (keys, pad buttons, sticks, fingers, the mouse button) and turns it into
 * the game's input. handle sends each event to a small method that updates this held state. Key
 * and pad changes then go through apply, which works out the axes, buttons and key codes afresh
 * from everything held, while mouse and finger events go straight to pointers_ after conversion to
 * game pixels. setScreen has to be kept up to date with the window, since both conversions read
 * screen_.
 */
#include "app/InputMapper.h"

#include <algorithm>
#include <cmath>

#include "engine/appsupport/Application.h"
#include "engine/core/World.h"
#include "engine/ui/TouchControl.h"

namespace qp::app {

namespace {

constexpr int kMousePointer = 0;

// The travel beyond the dead zone is stretched back to 0..1, so the value grows from zero at its
// edge instead of jumping. With a zone of 0.25, half travel gives (0.5 - 0.25) / 0.75 = 0.33. The
// clamp is for -32768, which would come out just below -1.
float fromStick(Sint16 raw, float deadZone) {
  float v = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
  float a = std::abs(v);
  if (a < deadZone) return 0;
  return std::copysign((a - deadZone) / (1 - deadZone), v);
}

// The value with the larger magnitude: the stronger of two sources steering the same axis.
float stronger(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }

// Every key code the game knows, so that each is set from the held keys and pads at once.
constexpr KeyCode kKnownKeys[] = {KeyCode::Escape, KeyCode::Space,     KeyCode::Return,     KeyCode::Backspace,
                                  KeyCode::A,      KeyCode::D,         KeyCode::E,          KeyCode::S,
                                  KeyCode::W,      KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow,
                                  KeyCode::DownArrow, KeyCode::F11,    KeyCode::F12};

// Climbs from the object hit through its parents, so a press on a child of a control counts as
// well. Null gives false.
bool onTouchControl(SceneObject* o) {
  for (; o; o = o->parent())
    if (o->getComponent<TouchControl>()) return true;
  return false;
}

}  // namespace

// With a 1280x720 window and a 2560x1440 output, the top left pixel (0, 0) becomes (1, 1439). A
// window side of 0 scales by 1, which avoids dividing by zero.
Vec2 windowToScreen(int x, int y, const ScreenMapping& m) {
  const float sx = m.window.w > 0 ? float(m.output.w) / m.window.w : 1.0f;
  const float sy = m.window.h > 0 ? float(m.output.h) / m.window.h : 1.0f;
  return {(x + 0.5f) * sx, m.output.h - (y + 0.5f) * sy};
}

Vec2 touchToScreen(float x, float y, const ScreenMapping& m) { return {x * m.output.w, (1 - y) * m.output.h}; }

KeyCode keyCodeFor(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_a: return KeyCode::A;
    case SDLK_d: return KeyCode::D;
    case SDLK_e: return KeyCode::E;
    case SDLK_s: return KeyCode::S;
    case SDLK_w: return KeyCode::W;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_F11: return KeyCode::F11;
    case SDLK_F12: return KeyCode::F12;
    default: return KeyCode::None;
  }
}

// input_ refers into the world, so the world must outlive the mapper.
InputMapper::InputMapper(World& world, KeyBindings bindings)
    : input_(world.input()), bindings_(std::move(bindings)), pointers_(world) {}

// Applied at once, so keys already held take on their new meaning without waiting for the next
// event.
void InputMapper::setBindings(const KeyBindings& b) {
  bindings_ = b;
  apply();
}

void InputMapper::setPadBindings(const PadBindings& b) {
  padBindings_ = b;
  apply();
}

void InputMapper::steeredBy(bool touch) { Application::global().setTouchControlsShown(touch); }

void InputMapper::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(e.key);
      break;
    case SDL_MOUSEMOTION:
      // SDL also reports touches as mouse events under this id; they are skipped because finger
      // handles the touch itself.
      if (e.motion.which != SDL_TOUCH_MOUSEID) pointers_.pointerMove(windowToScreen(e.motion.x, e.motion.y, screen_), kMousePointer);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      mouseButton(e.button);
      break;
    case SDL_WINDOWEVENT:
      // While pressed the mouse is captured and its moves keep coming; a drag stays a drag.
      if (e.window.event == SDL_WINDOWEVENT_LEAVE && !mousePressed_) pointers_.pointerLeave(kMousePointer);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      finger(e.tfinger);
      break;
    // Here `which` is a device index, but in the removed event and the button and axis events it
    // is the instance id that pads_ is keyed by.
    case SDL_CONTROLLERDEVICEADDED:
      controllerAdded(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      pads_.erase(e.cdevice.which);
      // The pad's held buttons and stick went with its entry; this lets go of them in the game
      // too.
      apply();
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      controllerButton(e.cbutton);
      break;
    case SDL_CONTROLLERAXISMOTION:
      controllerAxis(e.caxis);
      break;
    default:
      break;
  }
}

void InputMapper::mouseButton(const SDL_MouseButtonEvent& b) {
  if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return;
  const Vec2 at = windowToScreen(b.x, b.y, screen_);
  mousePressed_ = b.type == SDL_MOUSEBUTTONDOWN;
  if (mousePressed_) {
    // A click elsewhere leaves the on-screen controls shown or hidden as they were.
    if (onTouchControl(pointers_.hitTest(at))) steeredBy(true);
    pointers_.pointerDown(at, kMousePointer);
  } else {
    pointers_.pointerUp(at, kMousePointer);
  }
}

void InputMapper::key(const SDL_KeyboardEvent& e) {
  // A repeat changes nothing that is held.
  if (e.repeat) return;
  const bool down = e.type == SDL_KEYDOWN;
  if (down) keys_.insert(e.keysym.sym);
  else keys_.erase(e.keysym.sym);
  // Only the press of a bound key hides the touch controls; other keys and releases leave them
  // alone.
  if (down && bindings_.actionOf(e.keysym.sym)) steeredBy(false);
  apply();
}

void InputMapper::controllerAdded(int deviceIndex) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  pads_[id].controller.reset(c);  // a second "added" for an open pad just replaces the handle
}

void InputMapper::controllerButton(const SDL_ControllerButtonEvent& e) {
  auto it = pads_.find(e.which);
  // Events from a pad that was not opened, or is already removed, are dropped.
  if (it == pads_.end()) return;
  if (e.state == SDL_PRESSED) {
    it->second.buttons.insert(e.button);
    steeredBy(false);
  } else {
    it->second.buttons.erase(e.button);
  }
  apply();
}

void InputMapper::controllerAxis(const SDL_ControllerAxisEvent& e) {
  auto it = pads_.find(e.which);
  if (it == pads_.end()) return;
  Pad& pad = it->second;
  // SDL's stick y grows downwards, so the other axis is negated to point up.
  if (e.axis == SDL_CONTROLLER_AXIS_LEFTX) pad.stickX = fromStick(e.value, kStickDeadZone);
  else if (e.axis == SDL_CONTROLLER_AXIS_LEFTY) pad.stickY = -fromStick(e.value, kStickDeadZone);
  else return;
  // A stick resting inside the dead zone does not hide the touch controls, but its return to zero
  // must still reach apply.
  if (pad.stickX != 0 || pad.stickY != 0) steeredBy(false);
  apply();
}

void InputMapper::finger(const SDL_TouchFingerEvent& e) {
  const Vec2 at = touchToScreen(e.x, e.y, screen_);
  if (e.type == SDL_FINGERDOWN) {
    steeredBy(true);
    // One above the highest id in use, so two fingers on the screen never share one and 0 stays
    // the mouse's. With 1 and 2 down and 1 lifted, the next finger gets 3; once all are lifted,
    // ids start at 1 again.
    int id = 1;
    for (const auto& [finger, used] : fingers_) id = std::max(id, used + 1);
    fingers_[e.fingerId] = id;
    pointers_.pointerDown(at, id);
    return;
  }
  auto it = fingers_.find(e.fingerId);
  // A finger forgotten by releaseAll may still move or lift; without an entry it is ignored.
  if (it == fingers_.end()) return;
  const int id = it->second;
  if (e.type == SDL_FINGERMOTION) {
    pointers_.pointerMove(at, id);
    return;
  }
  // A lifted finger is gone from the screen: nothing stays hovered under it.
  fingers_.erase(it);
  // The release goes out before the leave, with the id copied earlier because erasing the entry
  // ended `it`.
  pointers_.pointerUp(at, id);
  pointers_.pointerLeave(id);
}

// Works from the whole held state, not from the event that led here. With Space and E both bound
// to the paw, letting go of one keeps "Action" down while the other is held.
void InputMapper::apply() {
  auto held = [&](SDL_Keycode k) { return keys_.count(k) != 0; };
  auto bound = [&](KeyAction a) {
    for (SDL_Keycode k : bindings_.keys(a))
      if (held(k)) return true;
    return false;
  };
  // Opposite keys held together cancel to 0, which leaves the axis to the pads below.
  const float keyX = float(bound(KeyAction::Right)) - float(bound(KeyAction::Left));
  const float keyY = float(bound(KeyAction::Up)) - float(bound(KeyAction::Down));
  float padX = 0, padY = 0;
  bool padA = false, padCancel = false, padInventory = false;
  bool dpad[4] = {};  // left, right, up, down
  for (const auto& [id, pad] : pads_) {
    auto button = [&](int b) { return pad.buttons.count(b) != 0; };
    const bool l = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), r = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    const bool u = button(SDL_CONTROLLER_BUTTON_DPAD_UP), d = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    dpad[0] = dpad[0] || l;
    dpad[1] = dpad[1] || r;
    dpad[2] = dpad[2] || u;
    dpad[3] = dpad[3] || d;
    // The stick and d-pad of each pad, and then the pads among themselves, compete by magnitude
    // rather than adding up: a stick at -0.5 against d-pad right gives 1. On a tie the earlier
    // value stays.
    padX = stronger(padX, stronger(pad.stickX, float(r) - float(l)));
    padY = stronger(padY, stronger(pad.stickY, float(u) - float(d)));
    auto boundOnPad = [&](PadAction a) {
      for (int b : padBindings_.buttons(a))
        if (button(b)) return true;
      return false;
    };
    padA = padA || boundOnPad(PadAction::Paw);
    padCancel = padCancel || boundOnPad(PadAction::Back);
    padInventory = padInventory || boundOnPad(PadAction::Inventory);
  }
  // A direction from the keyboard wins over any pad; each axis is decided on its own.
  input_.setAxis("Horizontal", keyX != 0 ? keyX : padX);
  input_.setAxis("Vertical", keyY != 0 ? keyY : padY);
  const bool paw = bound(KeyAction::Paw);
  input_.setButton("Action", paw || padA);
  // Return and keypad Enter confirm without also pressing "Action".
  input_.setButton("Submit", paw || held(SDLK_RETURN) || held(SDLK_KP_ENTER) || padA);
  const bool cancel = bound(KeyAction::Back) || padCancel;
  input_.setButton("Cancel", cancel);
  input_.setButton("Inventory", bound(KeyAction::Inventory) || padInventory);

  // The key codes: the keys held, then what the back key and the pad stand for.
  std::set<KeyCode> codes;
  for (SDL_Keycode k : keys_)
    if (KeyCode c = keyCodeFor(k); c != KeyCode::None) codes.insert(c);
  codes.erase(KeyCode::Escape);  // Escape is the back action's, wherever it is bound
  if (cancel) codes.insert(KeyCode::Escape);
  if (padA) codes.insert(KeyCode::Return);
  const KeyCode arrows[4] = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow};
  for (int i = 0; i < 4; ++i)
    if (dpad[i]) codes.insert(arrows[i]);
  // Codes absent from the set are written as released, which is how a key comes up again. A code
  // missing from kKnownKeys never reaches the game, so a new case in keyCodeFor needs an entry
  // there too.
  for (KeyCode c : kKnownKeys) input_.setKey(c, codes.count(c) != 0);
}

// Pads stay open and only their held state is cleared, so they work on when the focus returns.
// Pointers get a leave without a pointerUp, and the finger ids must be read before fingers_ is
// emptied.
void InputMapper::releaseAll() {
  keys_.clear();
  for (auto& [id, pad] : pads_) {
    pad.buttons.clear();
    pad.stickX = pad.stickY = 0;
  }
  input_.releaseAll();
  if (mousePressed_) pointers_.pointerLeave(kMousePointer);
  mousePressed_ = false;
  for (const auto& [finger, id] : fingers_) pointers_.pointerLeave(id);
  fingers_.clear();
}

}  // namespace qp::app
