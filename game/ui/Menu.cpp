#include "game/ui/Menu.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/Registry.h"
#include "game/core/SaveSystem.h"
#include "game/ui/LevelSelector.h"
#include "game/ui/LocalizationSystem.h"
#include "game/ui/VolumeSliderControl.h"

namespace qp::game {

namespace {

// The keys and pad buttons of the menus. The front end reports Space, E and a pad's A as
// "Action", Escape and a pad's B or Start as "Cancel", and the arrow keys, a pad's stick and
// its cross as the "Horizontal" and "Vertical" axes; the keys themselves count as well, for
// whatever feeds keys alone.
bool submitPressed(const Input& in) {
  return in.getKeyDown(KeyCode::Return) || in.getKeyDown(KeyCode::Space) || in.getButtonDown("Action");
}
bool cancelPressed(const Input& in) { return in.getKeyDown(KeyCode::Escape) || in.getButtonDown("Cancel"); }

// An axis, or the two arrow keys of its direction when the axis is at rest.
float direction(const Input& in, const char* axis, KeyCode minus, KeyCode plus) {
  const float v = in.getAxisRaw(axis);
  if (v != 0) return v;
  return static_cast<float>(in.getKey(plus)) - static_cast<float>(in.getKey(minus));
}
float horizontalOf(const Input& in) { return direction(in, "Horizontal", KeyCode::LeftArrow, KeyCode::RightArrow); }
float verticalOf(const Input& in) { return direction(in, "Vertical", KeyCode::DownArrow, KeyCode::UpArrow); }

// A world's menus in the order they were shown, and the frame of the last press one of them
// handled.
struct MenuFocus : WorldExtension {
  explicit MenuFocus(World&) {}
  std::vector<Ref<Menu>> shown;
  std::uint64_t pressFrame = std::numeric_limits<std::uint64_t>::max();
  void forget(const Menu* menu) {
    std::erase_if(shown, [menu](const Ref<Menu>& m) { return !m || m.get() == menu; });
  }
};

}  // namespace

// ---------------------------------------------------------------- showing and focus

void Menu::onEnable() {
  MenuFocus& focus = world()->extension<MenuFocus>();
  focus.forget(this);
  focus.shown.push_back(Ref<Menu>(this));
  // Every screen shows the current language whenever it appears.
  CheckLocalization();
}

void Menu::onDisable() {
  if (World* w = world())
    if (auto* focus = w->findExtension<MenuFocus>()) focus->forget(this);
  clicked = sideClicked = false;
}

void Menu::onStart() {
  if (VolumeControl) VolumeControl->setActive(false);
  buttons.clear();
  for (ButtonControl* b : object()->getComponentsInChildren<ButtonControl>()) buttons.push_back(Ref<ButtonControl>(b));
  CheckLocalization();
  InitMenu();
}

Menu* Menu::focused(World& world) {
  const auto& shown = world.extension<MenuFocus>().shown;
  for (auto it = shown.rbegin(); it != shown.rend(); ++it)
    if (*it && (*it)->isActiveAndEnabled()) return it->get();
  return nullptr;
}

bool Menu::takePress(World& world) {
  MenuFocus& focus = world.extension<MenuFocus>();
  const std::uint64_t frame = world.time().frameCount;
  if (focus.pressFrame == frame) return false;
  focus.pressFrame = frame;
  return true;
}

void Menu::onFrame() {
  if (focused(*world()) != this) return;
  const Input& in = world()->input();
  if (cancelPressed(in) && cancelControl && cancelControl->activeInHierarchy()) {
    if (takePress(*world())) pressControl(cancelControl.get());
    return;
  }
  if (submitPressed(in) && ActiveButton()) {
    if (takePress(*world())) ActiveButton()->Submit();
    return;
  }
  SelectedControl();
  stepVolumeSlider();
}

// ---------------------------------------------------------------- the level buttons

void Menu::SetLevelData() {
  std::vector<LevelSelector*> levels = object()->getComponentsInChildren<LevelSelector>();
  for (std::size_t i = 0; i < levels.size(); ++i) levels[i]->SetMyLevel(static_cast<int>(i));
  if (!SaveSystem::instance) return;
  const int progress = SaveSystem::instance->Level();
  for (LevelSelector* l : levels) l->CheckLevelProgress(progress);
}

// ---------------------------------------------------------------- language

// All the buttons and pictures below the menu, shown or not, so that a part of a screen shown
// later (the advert panel's other form) is already in the language.
void Menu::CheckLocalization() {
  if (LocalizationSystem::instance) {
    const std::string& language = LocalizationSystem::instance->language;
    for (ButtonControl* b : object()->getComponentsInChildren<ButtonControl>(true)) b->SetLocalizationLanguage(language);
    for (auto& w : words)
      if (w) w->SetLocalizationLanguage(language);
    for (LocalizationControl* w : object()->getComponentsInChildren<LocalizationControl>(true))
      w->SetLocalizationLanguage(language);
  }
  SetButtonAsActiveOne();
}

// ---------------------------------------------------------------- navigation

void Menu::InitMenu() {
  currentButton = 0;
  SetButtonAsActiveOne();
}

namespace {

// An arrow key pressed this frame moves at once, even while its direction still reads as held
// (a second press within a frame of the first, as a scripted run gives).
float pressedDirection(const Input& in, bool horizontal) {
  if (horizontal)
    return static_cast<float>(in.getKeyDown(KeyCode::LeftArrow)) - static_cast<float>(in.getKeyDown(KeyCode::RightArrow));
  return static_cast<float>(in.getKeyDown(KeyCode::UpArrow)) - static_cast<float>(in.getKeyDown(KeyCode::DownArrow));
}

}  // namespace

void Menu::SelectedControl() {
  const Input& in = world()->input();
  if (const float pressed = pressedDirection(in, horizontal); pressed != 0) {
    NextButton(pressed > 0);
    clicked = true;
    return;
  }
  const float value = horizontal ? -horizontalOf(in) : verticalOf(in);
  if (clicked) {
    if (value == 0) clicked = false;
    return;
  }
  if (value != 0) {
    NextButton(value > 0);
    clicked = true;
  }
}

void Menu::stepVolumeSlider() {
  if (horizontal) return;
  auto* slider = dynamic_cast<VolumeSliderControl*>(ActiveButton());
  const Input& in = world()->input();
  const float pressed = -pressedDirection(in, true);  // right is up the scale
  const float value = pressed != 0 ? pressed : horizontalOf(in);
  if (sideClicked && pressed == 0) {
    if (value == 0) sideClicked = false;
    return;
  }
  if (!slider || value == 0) return;
  slider->ChangeValue(value > 0 ? slider->sliderChangeStep : -slider->sliderChangeStep);
  sideClicked = true;
}

namespace {

bool lockedLevel(const Ref<ButtonControl>& b) {
  auto* level = dynamic_cast<LevelSelector*>(b.get());
  return level && level->closedLevel;
}

}  // namespace

// A move onto a locked level is refused; wrapping round either end never is.
void Menu::NextButton(bool up) {
  Deselect();
  const int count = static_cast<int>(buttons.size());
  if (up) {
    if (currentButton - 1 >= 1 && lockedLevel(buttons[currentButton - 1])) return;
    currentButton -= 1;
    if (currentButton < 0) currentButton = count - 1;
  } else {
    if (currentButton + 1 < count && lockedLevel(buttons[currentButton + 1])) return;
    currentButton += 1;
    if (currentButton >= count) currentButton = 0;
  }
  SetButtonAsActiveOne();
}

void Menu::SetButtonAsActiveOne() {
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i]) buttons[i]->ChooseButton(static_cast<int>(i) == currentButton);
}

void Menu::Deselect() {
  for (auto& b : buttons)
    if (b) b->Deselect();
}

void Menu::SetButtonAsCurrent(ButtonControl* bt) {
  Deselect();
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].get() == bt) currentButton = static_cast<int>(i);
  SetButtonAsActiveOne();
}

ButtonControl* Menu::ActiveButton() const {
  if (currentButton < 0 || currentButton >= static_cast<int>(buttons.size())) return nullptr;
  return buttons[currentButton].live();
}

void registerMenu(Registry& registry) {
  registry.component<Menu>("Menu")
      .field("horizontal", &Menu::horizontal)
      .field("VolumeControl", &Menu::VolumeControl)
      .field("toggle", &Menu::toggle)
      .field("activeControl", &Menu::activeControl)
      .field("buttons", &Menu::buttons)
      .field("words", &Menu::words)
      .field("levelSelectTV", &Menu::levelSelectTV)
      .field("noise", &Menu::noise)
      .field("cancelControl", &Menu::cancelControl)
      .method("SetLevelData", &Menu::SetLevelData)
      .method("CheckLocalization", &Menu::CheckLocalization)
      .method("InitMenu", &Menu::InitMenu)
      .method("SelectedControl", &Menu::SelectedControl)
      .method("SetButtonAsActiveOne", &Menu::SetButtonAsActiveOne)
      .method("Deselect", &Menu::Deselect);
}

}  // namespace qp::game
