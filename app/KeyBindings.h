#pragma once
// The keyboard keys the player steers with, by what they do. Each action has up to two keys; a
// key does one thing at a time, so binding it to an action takes it from any other. A few keys
// are the front end's own and cannot be bound: F1 (the settings screen), F11 (fullscreen), F12
// (screenshot), and Return and keypad Enter, which always press the highlighted menu button.
// Keys are stored by SDL's names ("Left", "A", "Space", "Escape"), which need no open display.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL_keyboard.h>

namespace qp::app {

enum class KeyAction { Left, Right, Up, Down, Paw, Back, Inventory };
constexpr std::size_t kKeyActionCount = 7;
constexpr std::size_t kKeysPerAction = 2;
constexpr std::array<KeyAction, kKeyActionCount> kKeyActions{KeyAction::Left, KeyAction::Right, KeyAction::Up,
                                                             KeyAction::Down, KeyAction::Paw,   KeyAction::Back,
                                                             KeyAction::Inventory};

// The action's name in the settings file ("left", ..., "paw", "back", "inventory").
const char* actionName(KeyAction action);
std::optional<KeyAction> actionNamed(std::string_view name);

// SDL's name of a key, and the key of a name (SDLK_UNKNOWN when it names none).
std::string keyName(SDL_Keycode key);
SDL_Keycode keyNamed(const std::string& name);
// The front end's own keys, which no action may take.
bool isReservedKey(SDL_Keycode key);

class KeyBindings {
 public:
  // Arrows or WASD steer, Space or E is the paw, Escape goes back, I or Tab opens the
  // inventory bar's selection.
  static KeyBindings defaults();

  const std::vector<SDL_Keycode>& keys(KeyAction action) const { return keys_[index(action)]; }
  // The action a key does, if any.
  std::optional<KeyAction> actionOf(SDL_Keycode key) const;

  // Makes `key` the `slot`-th key of `action` (slot 0 or 1; a slot past the keys it has adds
  // one), taking it from any action that had it. False, changing nothing, for a reserved or
  // unknown key or a slot out of range.
  bool bind(KeyAction action, std::size_t slot, SDL_Keycode key);
  // Leaves the action without its `slot`-th key.
  void unbind(KeyAction action, std::size_t slot);

  bool operator==(const KeyBindings&) const = default;

 private:
  static std::size_t index(KeyAction a) { return static_cast<std::size_t>(a); }
  std::array<std::vector<SDL_Keycode>, kKeyActionCount> keys_;
};

}  // namespace qp::app
