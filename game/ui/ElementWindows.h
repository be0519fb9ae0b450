#pragma once
// The floating windows the house's elements open and close: the press window, the progress
// window and the item-required window. Each call does nothing while there is no interface
// controller (or it lacks the window), so game logic runs the same without an interface.
#include "engine/core/Math.h"
#include "game/ui/ComponentRequiredWindow.h"
#include "game/ui/FillUpWindowUI.h"
#include "game/ui/UIController.h"
#include "game/ui/WindowUI.h"

namespace qp::game::windows {

inline UIController* ui() { return UIController::instance.get(); }

inline void openPress() {
  if (ui() && ui()->pressAction) ui()->pressAction->OpenWindow();
}
inline void closePress() {
  if (ui() && ui()->pressAction) ui()->pressAction->CloseWindow();
}
inline void openProgress() {
  if (ui() && ui()->progressAction) ui()->progressAction->OpenWindow();
}
inline void closeProgress() {
  if (ui() && ui()->progressAction) ui()->progressAction->CloseWindow();
}
inline void showProgress(float current, float required) {
  if (ui() && ui()->progressAction) ui()->progressAction->SetSliderFiller(current, required);
}
inline void closeRequired() {
  if (ui() && ui()->componentRequired) ui()->componentRequired->CloseWindow();
}
// The press window hovers 2 units above an element, the progress window 3.
inline void placePress(Vec3 element) {
  if (ui() && ui()->pressAction) ui()->pressAction->targetPos = element + Vec3{0, 2, 0};
}
inline void placeProgress(Vec3 element) {
  if (ui() && ui()->progressAction) ui()->progressAction->targetPos = element + Vec3{0, 3, 0};
}

}  // namespace qp::game::windows
