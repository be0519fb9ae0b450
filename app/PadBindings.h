#pragma once
// The game-controller buttons the player acts with, by what they do: the paw, back (pause),
// and the inventory bar's selection, up to two buttons each. A button does one thing at a time,
// so binding it to an action takes it from any other. The d-pad and the left stick always
// steer (and move through menus), and the guide button is the system's: none of them can be
// bound. Buttons are stored by SDL's names ("a", "b", "start", "leftshoulder").
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qp::app {

enum class PadAction { Paw, Back, Inventory };
constexpr std::size_t kPadActionCount = 3;
constexpr std::size_t kButtonsPerPadAction = 2;
constexpr std::array<PadAction, kPadActionCount> kPadActions{PadAction::Paw, PadAction::Back, PadAction::Inventory};

// The action's name in the settings file: "paw", "back", "inventory".
const char* padActionName(PadAction action);
std::optional<PadAction> padActionNamed(std::string_view name);

// SDL's name of a button (SDL_GameControllerButton), and the button of a name (-1 for none).
std::string padButtonName(int button);
int padButtonNamed(const std::string& name);
// The d-pad and the guide button, which no action may take.
bool isReservedPadButton(int button);

class PadBindings {
 public:
  // A is the paw, B or Start goes back, Y opens the inventory bar's selection.
  static PadBindings defaults();

  const std::vector<int>& buttons(PadAction action) const { return buttons_[index(action)]; }
  bool holds(PadAction action, int button) const;

  // Makes `button` the `slot`-th of `action` (slot 0 or 1; past the end adds one), taking it
  // from any other action. False, changing nothing, for a reserved or unknown button or a slot
  // out of range.
  bool bind(PadAction action, std::size_t slot, int button);
  void unbind(PadAction action, std::size_t slot);

  bool operator==(const PadBindings&) const = default;

 private:
  static std::size_t index(PadAction a) { return static_cast<std::size_t>(a); }
  std::array<std::vector<int>, kPadActionCount> buttons_;
};

}  // namespace qp::app
