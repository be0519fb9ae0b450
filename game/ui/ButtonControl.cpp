/*
 * Switches a menu button between its normal and highlighted looks, in the variant of the current
 * language, and passes presses on to its click handlers. Pointing at a button goes through the
 * menu, which makes it current, while leaving it drops the highlight directly. ChooseButton and
 * SetLocalizationLanguage share activeInterface, which decides whose looks are switched.
 */
#include "game/ui/ButtonControl.h"

#include "engine/appsupport/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "game/ui/Accessibility.h"
#include "game/ui/LevelSelector.h"
#include "game/ui/Menu.h"

namespace qp::game {

namespace {

constexpr float kHighlightTilt = 10;    // degrees about the screen normal
constexpr float kHighlightScale = 1.1f;

}  // namespace

void ButtonControl::ButtonInterface::Choice(bool select) {
  // With either look missing nothing is changed, so a variant with a single look keeps it on
  // display.
  if (!basic || !selected) return;
  basic->setActive(!select);
  selected->setActive(select);
}

void ButtonControl::ButtonInterface::Activate(bool activate) {
  if (!basic || !selected) return;
  basic->setActive(activate);
  selected->setActive(activate);
}

void ButtonControl::ChooseButton(bool chose) {
  // A button may be highlighted before a language is set; the Russian variant is then used and
  // stays chosen until SetLocalizationLanguage.
  if (!activeInterface) activeInterface = &ru;
  activeInterface->Choice(chose);
  SceneObject& o = *object();
  if (chose) {
    // Reduced motion drops only the tilt; the button still grows to 1.1 times its size.
    if (rotateSelected && !accessibility::reducedMotion()) o.setLocalEulerAngles({0, 0, kHighlightTilt});
    o.setLocalScale({kHighlightScale, kHighlightScale, kHighlightScale});
  } else {
    // Reset without looking at the options, so a tilt given before reduced motion was switched on
    // is also undone.
    o.setLocalEulerAngles({0, 0, 0});
    o.setLocalScale({1, 1, 1});
  }
  // A level button has a further mark of its own, which follows the highlight.
  if (auto* level = dynamic_cast<LevelSelector*>(this); level && level->selected) level->selected->setActive(chose);
}

void ButtonControl::OnClick() {
  if (!bt) return;
  bt->click();
  bt->click();
}

void pressControl(SceneObject* o) {
  if (!o || !o->activeInHierarchy()) return;
  SceneObject* at = nullptr;
  auto* h = findHandler<PointerClickHandler>(o, &at);
  // The handler found may sit on another object; requiring it to be on `o` itself keeps a press
  // from landing on some other control.
  if (h && at == o) h->onPointerClick(PointerEventData{});
}

void ButtonControl::Submit() { pressControl(object()); }

void ButtonControl::SelectButton() {
  // The menu is told instead of highlighting here, so that it knows which button is current.
  // Without a menu above, nothing happens.
  if (Menu* m = menu()) m->SetButtonAsCurrent(this);
}

void ButtonControl::PointExit() {
  Log::global().write("PointExit");
  ChooseButton(false);
}

Menu* ButtonControl::menu() const { return object()->getComponentInParent<Menu>(); }

// The looks of the two variants may be the same objects (one normal and one highlighted look
// under two labels), so the other variant's looks are hidden before this one's are shown.
void ButtonControl::SetLocalizationLanguage(const std::string& lng) {
  if (!ruMenu || !enMenu) return;
  // Any language other than "ru" gets the English variant.
  const bool russian = lng == "ru";
  ruMenu->setActive(russian);
  enMenu->setActive(!russian);
  activeInterface = russian ? &ru : &en;
  (russian ? en : ru).Activate(false);
  // This turns on both looks of the variant; the next ChooseButton leaves just one of them on.
  activeInterface->Activate(true);
}

void registerButtonControl(Registry& registry) {
  registry.component<ButtonControl>("ButtonControl")
      .field("rotateSelected", &ButtonControl::rotateSelected)
      .field("ruMenu", &ButtonControl::ruMenu)
      .field("enMenu", &ButtonControl::enMenu)
      .field("ru", &ButtonControl::ru)
      .field("en", &ButtonControl::en)
      .method("OnClick", &ButtonControl::OnClick)
      .method("Enter", &ButtonControl::Enter)
      .method("PointExit", &ButtonControl::PointExit)
      .method("SelectButton", &ButtonControl::SelectButton)
      .method("SetLocalizationLanguage", &ButtonControl::SetLocalizationLanguage);
}

}  // namespace qp::game
