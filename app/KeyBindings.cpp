/*
 * Maps key actions and SDL key codes to names and back, and edits the list of keys each action
 * holds. A pressed key is looked up with actionOf, while bind and unbind change the lists that it
 * searches. The lists have no gaps: removing slot 0 moves the key of slot 1 down into its place.
 */
#include "app/KeyBindings.h"

#include <algorithm>

namespace qp::app {

namespace {
// Indexed by the enum's value, so the order here must follow KeyAction's.
constexpr std::array<const char*, kKeyActionCount> kNames{"left", "right", "up", "down", "paw", "back", "inventory"};
}  // namespace

const char* actionName(KeyAction action) { return kNames[static_cast<std::size_t>(action)]; }

std::optional<KeyAction> actionNamed(std::string_view name) {
  for (KeyAction a : kKeyActions)
    if (name == actionName(a)) return a;
  return std::nullopt;
}

std::string keyName(SDL_Keycode key) { return SDL_GetKeyName(key); }

SDL_Keycode keyNamed(const std::string& name) { return name.empty() ? SDLK_UNKNOWN : SDL_GetKeyFromName(name.c_str()); }

bool isReservedKey(SDL_Keycode key) {
  return key == SDLK_F1 || key == SDLK_F11 || key == SDLK_F12 || key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

KeyBindings KeyBindings::defaults() {
  KeyBindings b;
  b.keys_[index(KeyAction::Left)] = {SDLK_LEFT, SDLK_a};
  b.keys_[index(KeyAction::Right)] = {SDLK_RIGHT, SDLK_d};
  b.keys_[index(KeyAction::Up)] = {SDLK_UP, SDLK_w};
  b.keys_[index(KeyAction::Down)] = {SDLK_DOWN, SDLK_s};
  b.keys_[index(KeyAction::Paw)] = {SDLK_SPACE, SDLK_e};
  b.keys_[index(KeyAction::Back)] = {SDLK_ESCAPE};
  b.keys_[index(KeyAction::Inventory)] = {SDLK_i, SDLK_TAB};
  return b;
}

std::optional<KeyAction> KeyBindings::actionOf(SDL_Keycode key) const {
  for (KeyAction a : kKeyActions)
    if (std::find(keys(a).begin(), keys(a).end(), key) != keys(a).end()) return a;
  return std::nullopt;
}

bool KeyBindings::bind(KeyAction action, std::size_t slot, SDL_Keycode key) {
  if (key == SDLK_UNKNOWN || isReservedKey(key) || slot >= kKeysPerAction) return false;
  // Erasing comes before the slot is looked at, as it may shorten this action's own list: binding
  // Left to slot 1 of {Left, A} first leaves {A}, then appends, giving {A, Left}.
  for (auto& list : keys_) std::erase(list, key);
  std::vector<SDL_Keycode>& mine = keys_[index(action)];
  if (slot < mine.size()) mine[slot] = key;
  else mine.push_back(key);
  return true;
}

void KeyBindings::unbind(KeyAction action, std::size_t slot) {
  std::vector<SDL_Keycode>& mine = keys_[index(action)];
  if (slot < mine.size()) mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(slot));
}

}  // namespace qp::app
