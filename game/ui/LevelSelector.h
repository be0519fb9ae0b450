#pragma once
// A level button of the level selector. The menu numbers the level buttons in hierarchy order
// (SetMyLevel) and shows each as completed, current or locked from the stored progress; a
// locked one refuses clicks and pointing, and the menu's moves refuse to land on it.
#include <string>

#include "game/ui/ButtonControl.h"

namespace qp::game {

class LevelSelector : public ButtonControl {
 public:
  LevelSelector() { rotateSelected = true; }

  Ref<SceneObject> closed;           // lock picture, shown on locked levels
  Ref<SceneObject> complete;         // number plate; its label shows the number, or "?" when locked
  Ref<SceneObject> completeElement;  // completed mark
  Ref<SceneObject> selected;         // selection frame, shown while highlighted
  std::string levelSprite;           // carried; nothing reads it
  bool closedLevel = false;

  // The plate's text while the level is locked. A plain question mark: the interface font has
  // no full-width forms, and the full-width one would be drawn as a missing-glyph box.
  static constexpr const char* kLockedText = "?";

  void SetMyLevel(int lvl) { myLevel = lvl; }
  int level() const { return myLevel; }
  // p is the stored progress: the highest unlocked level index.
  void CheckLevelProgress(int lastCompletedLevel);
  void StartLevel();

  void OnClick() override;
  void SelectButton() override;
  void Deselect() override;
  void Enter() override;

 private:
  int myLevel = 0;
};

void registerLevelSelector(Registry& registry);

}  // namespace qp::game
