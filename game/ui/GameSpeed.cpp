/*
 * Keeps the choice as one stored integer and brings the time scale, the toggle and the win note in
 * line with it each late frame. SetSlower only writes the store; the effect follows in
 * onLateFrame.
 */
#include "game/ui/GameSpeed.h"

#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Registry.h"
#include "game/core/CoreController.h"
#include "game/core/PreferenceKeys.h"

namespace qp::game {

bool GameSpeed::Slower() const { return preferences().getInt(prefkeys::kSlowerGame) == 1; }

void GameSpeed::SetSlower(bool on) { preferences().setInt(prefkeys::kSlowerGame, on ? 1 : 0); }

void GameSpeed::onLateFrame() {
  const bool slower = Slower();
  const CoreController* game = CoreController::instance.live();
  const bool playing = game && game->pauseAvalable && !game->gameOnPause;
  double& scale = world()->time().timeScale;
  // Only the exact scales 1 and 0.75 are ever replaced, so any other, such as 0, stays as set.
  if (playing && slower && scale == 1) scale = kSlowerScale;
  else if ((!playing || !slower) && scale == kSlowerScale) scale = 1;
  if (toggle && toggle->isOn != slower) toggle->setIsOnWithoutNotify(slower);
  if (winNote && winNote->activeSelf() != slower) winNote->setActive(slower);
}

void registerGameSpeed(Registry& registry) {
  registry.component<GameSpeed>("GameSpeed")
      .field("toggle", &GameSpeed::toggle)
      .field("winNote", &GameSpeed::winNote)
      .method("SetSlower", &GameSpeed::SetSlower);
}

}  // namespace qp::game
