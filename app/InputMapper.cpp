#include "app/InputMapper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace qp::app {

namespace {

constexpr int kMousePointer = 0;

float fromStick(Sint16 raw, float deadZone) {
  float v = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
  float a = std::abs(v);
  if (a < deadZone) return 0;
  return std::copysign((a - deadZone) / (1 - deadZone), v);
}

// The value with the larger magnitude: the stronger of two sources steering the same axis.
float stronger(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }

}  // namespace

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

InputMapper::InputMapper(World& world) : input_(world.input()), pointers_(world) {}

void InputMapper::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(e.key);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) pointers_.pointerMove(windowToScreen(e.motion.x, e.motion.y, screen_), kMousePointer);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& b = e.button;
      if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) break;
      const Vec2 at = windowToScreen(b.x, b.y, screen_);
      mousePressed_ = e.type == SDL_MOUSEBUTTONDOWN;
      if (mousePressed_) pointers_.pointerDown(at, kMousePointer);
      else pointers_.pointerUp(at, kMousePointer);
      break;
    }
    case SDL_WINDOWEVENT:
      // While pressed the mouse is captured and its moves keep coming; a drag stays a drag.
      if (e.window.event == SDL_WINDOWEVENT_LEAVE && !mousePressed_) pointers_.pointerLeave(kMousePointer);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      finger(e.tfinger);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      controllerAdded(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      pads_.erase(e.cdevice.which);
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

void InputMapper::key(const SDL_KeyboardEvent& e) {
  if (e.repeat) return;
  const bool down = e.type == SDL_KEYDOWN;
  if (down) keys_.insert(e.keysym.sym);
  else keys_.erase(e.keysym.sym);
  if (KeyCode k = keyCodeFor(e.keysym.sym); k != KeyCode::None && k != KeyCode::Escape) input_.setKey(k, down);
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
  if (it == pads_.end()) return;
  if (e.state == SDL_PRESSED) it->second.buttons.insert(e.button);
  else it->second.buttons.erase(e.button);
  apply();
}

void InputMapper::controllerAxis(const SDL_ControllerAxisEvent& e) {
  auto it = pads_.find(e.which);
  if (it == pads_.end()) return;
  if (e.axis == SDL_CONTROLLER_AXIS_LEFTX) it->second.stickX = fromStick(e.value, kStickDeadZone);
  else if (e.axis == SDL_CONTROLLER_AXIS_LEFTY) it->second.stickY = -fromStick(e.value, kStickDeadZone);
  else return;
  apply();
}

void InputMapper::finger(const SDL_TouchFingerEvent& e) {
  const Vec2 at = touchToScreen(e.x, e.y, screen_);
  if (e.type == SDL_FINGERDOWN) {
    int id = 1;
    for (const auto& [finger, used] : fingers_) id = std::max(id, used + 1);
    fingers_[e.fingerId] = id;
    pointers_.pointerDown(at, id);
    return;
  }
  auto it = fingers_.find(e.fingerId);
  if (it == fingers_.end()) return;
  const int id = it->second;
  if (e.type == SDL_FINGERMOTION) {
    pointers_.pointerMove(at, id);
    return;
  }
  // A lifted finger is gone from the screen: nothing stays hovered under it.
  fingers_.erase(it);
  pointers_.pointerUp(at, id);
  pointers_.pointerLeave(id);
}

void InputMapper::apply() {
  auto held = [&](SDL_Keycode k) { return keys_.count(k) != 0; };
  const float keyX = float(held(SDLK_RIGHT) || held(SDLK_d)) - float(held(SDLK_LEFT) || held(SDLK_a));
  const float keyY = float(held(SDLK_UP) || held(SDLK_w)) - float(held(SDLK_DOWN) || held(SDLK_s));
  float padX = 0, padY = 0;
  bool padAction = false, padCancel = false;
  for (const auto& [id, pad] : pads_) {
    auto button = [&](int b) { return pad.buttons.count(b) != 0; };
    const float dpadX = float(button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) - float(button(SDL_CONTROLLER_BUTTON_DPAD_LEFT));
    const float dpadY = float(button(SDL_CONTROLLER_BUTTON_DPAD_UP)) - float(button(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    padX = stronger(padX, stronger(pad.stickX, dpadX));
    padY = stronger(padY, stronger(pad.stickY, dpadY));
    padAction = padAction || button(SDL_CONTROLLER_BUTTON_A);
    padCancel = padCancel || button(SDL_CONTROLLER_BUTTON_B) || button(SDL_CONTROLLER_BUTTON_START);
  }
  input_.setAxis("Horizontal", keyX != 0 ? keyX : padX);
  input_.setAxis("Vertical", keyY != 0 ? keyY : padY);
  input_.setButton("Action", held(SDLK_SPACE) || held(SDLK_e) || padAction);
  const bool cancel = held(SDLK_ESCAPE) || padCancel;
  input_.setButton("Cancel", cancel);
  input_.setKey(KeyCode::Escape, cancel);
}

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
