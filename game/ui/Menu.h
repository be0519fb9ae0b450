#pragma once
// One list of menu buttons: which one is highlighted, moving the highlight with the direction
// keys or a pad, pressing it with Return, Space or a pad's A, going back with Escape or a pad's
// B, and applying the language to the menu's buttons and pictures. For the level selector it
// also numbers the level buttons and locks those beyond the stored progress.
//
// Of the menus shown at one time, the one shown last takes the keys (the level selector over
// the start menu, the pause menu over the game); one press is handled once, by one menu.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "game/ui/ButtonControl.h"
#include "game/ui/LocalizationControl.h"

namespace qp {
class Registry;
}

namespace qp::game {

class Menu : public Component {
 public:
  bool horizontal = false;  // the list runs left to right: right moves down it
  Ref<SceneObject> VolumeControl;  // hidden when the menu first becomes active
  Ref<Toggle> toggle;              // carried; nothing reads it
  bool activeControl = true;       // carried; nothing reads it
  // Replaced, when the menu first becomes active, by every active ButtonControl of the menu's
  // object and its descendants, in hierarchy order.
  std::vector<Ref<ButtonControl>> buttons;
  // Localised pictures; every LocalizationControl below the menu is added to them.
  std::vector<Ref<LocalizationControl>> words;
  Ref<Image> levelSelectTV;  // carried; nothing reads it
  Ref<SceneObject> noise;    // carried; nothing reads it
  // The control that Escape or a pad's B presses (a back or resume button); none: nothing.
  Ref<SceneObject> cancelControl;

  void SetLevelData();
  void CheckLocalization();
  void InitMenu();
  void SelectedControl();
  void NextButton(bool up);
  void SetButtonAsActiveOne();
  void Deselect();
  void SetButtonAsCurrent(ButtonControl* bt);
  ButtonControl* ActiveButton() const;

  int current() const { return currentButton; }
  // The menu of `world` that takes the keys now: the last shown of those still shown.
  static Menu* focused(World& world);
  // One press per frame across all menus and the start menu's back key: true for the first
  // taker of this frame's press, so the press that closes one menu does not also act in the one
  // it uncovers.
  static bool takePress(World& world);

  void onFrame() override;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onStart() override;

 private:
  // The side keys step a highlighted volume slider of a list that runs top to bottom.
  void stepVolumeSlider();

  int currentButton = 0;
  bool clicked = false;      // a direction is held: no move until it is released
  bool sideClicked = false;  // the same for the side keys on a volume slider
};

void registerMenu(Registry& registry);

}  // namespace qp::game
