/*
 * Draws a level button from the stored progress and gates its input on the result.
 * CheckLevelProgress sets closedLevel, which StartLevel, OnClick and Enter then test, so
 * SetMyLevel has to come before it.
 */
#include "game/ui/LevelSelector.h"

#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "game/core/CoreController.h"

namespace qp::game {

namespace {

void show(const Ref<SceneObject>& o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

void LevelSelector::CheckLevelProgress(int lastCompletedLevel) {
  const int p = lastCompletedLevel;
  // Levels count from zero. With progress 3, levels 0 to 2 get the completed mark, level 3 is open
  // without it and its plate reads 4, and level 4 is locked.
  closedLevel = myLevel > p;
  show(complete, true);
  show(closed, closedLevel);
  show(completeElement, myLevel < p);
  if (complete)
    if (auto* label = complete->getComponentInChildren<Text>(true))
      label->text = closedLevel ? kLockedText : std::to_string(myLevel + 1);
}

void LevelSelector::StartLevel() {
  if (CoreController::instance && !closedLevel) CoreController::instance->StartGame(myLevel);
}

void LevelSelector::OnClick() {
  if (!closedLevel) ButtonControl::OnClick();
}

// Does not test the lock itself; pointing is refused earlier, in Enter.
void LevelSelector::SelectButton() {
  ButtonControl::SelectButton();
  show(selected, true);
}

void LevelSelector::Deselect() { show(selected, false); }

void LevelSelector::Enter() {
  if (!closedLevel) SelectButton();
}

void registerLevelSelector(Registry& registry) {
  registry.component<LevelSelector, ButtonControl>("LevelSelector")
      .field("closed", &LevelSelector::closed)
      .field("complete", &LevelSelector::complete)
      .field("completeElement", &LevelSelector::completeElement)
      .field("selected", &LevelSelector::selected)
      .field("levelSprite", &LevelSelector::levelSprite)
      .field("closedLevel", &LevelSelector::closedLevel)
      .method("StartLevel", &LevelSelector::StartLevel);
}

}  // namespace qp::game
