/*
 * Maps controller actions and SDL button numbers to names and back, and edits the list of buttons
 * each action holds. The question asked during play is holds, which goes from an action to a
 * button. The lists have no gaps, so unbinding slot 0 moves the button of slot 1 down.
 */
#include "app/PadBindings.h"

#include <algorithm>

#include <SDL_gamecontroller.h>

namespace qp::app {

namespace {
// Indexed by the enum's value, so the order here must follow PadAction's.
constexpr std::array<const char*, kPadActionCount> kNames{"paw", "back", "inventory"};
}  // namespace

const char* padActionName(PadAction action) { return kNames[static_cast<std::size_t>(action)]; }

std::optional<PadAction> padActionNamed(std::string_view name) {
  for (PadAction a : kPadActions)
    if (name == padActionName(a)) return a;
  return std::nullopt;
}

std::string padButtonName(int button) {
  const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
  // SDL gives null for a number that is no button, and a std::string must not be built from null.
  return name ? name : "";
}

int padButtonNamed(const std::string& name) {
  // An unknown name also ends as -1, SDL's invalid button, which bind refuses.
  return name.empty() ? -1 : static_cast<int>(SDL_GameControllerGetButtonFromString(name.c_str()));
}

bool isReservedPadButton(int button) {
  return button == SDL_CONTROLLER_BUTTON_DPAD_UP || button == SDL_CONTROLLER_BUTTON_DPAD_DOWN ||
         button == SDL_CONTROLLER_BUTTON_DPAD_LEFT || button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT ||
         button == SDL_CONTROLLER_BUTTON_GUIDE;
}

PadBindings PadBindings::defaults() {
  PadBindings b;
  b.buttons_[index(PadAction::Paw)] = {SDL_CONTROLLER_BUTTON_A};
  b.buttons_[index(PadAction::Back)] = {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_START};
  b.buttons_[index(PadAction::Inventory)] = {SDL_CONTROLLER_BUTTON_Y};
  return b;
}

bool PadBindings::holds(PadAction action, int button) const {
  const std::vector<int>& mine = buttons(action);
  return std::find(mine.begin(), mine.end(), button) != mine.end();
}

bool PadBindings::bind(PadAction action, std::size_t slot, int button) {
  if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX || isReservedPadButton(button) || slot >= kButtonsPerPadAction)
    return false;
  // The button leaves its old place first, so rebinding B to slot 1 of {B, Start} goes through
  // {Start} to {Start, B} without a duplicate.
  for (auto& list : buttons_) std::erase(list, button);
  std::vector<int>& mine = buttons_[index(action)];
  if (slot < mine.size()) mine[slot] = button;
  else mine.push_back(button);
  return true;
}

void PadBindings::unbind(PadAction action, std::size_t slot) {
  std::vector<int>& mine = buttons_[index(action)];
  if (slot < mine.size()) mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(slot));
}

}  // namespace qp::app
