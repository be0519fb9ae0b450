/*
 * Describes a starting level to the run recorder as a replayable script: how to get there from the
 * menu, and what to read at the end. The game controller calls it before the scene load begins, on
 * restarts and next levels too, so scene names come from the build list, not from loaded scenes.
 * Without a recorder, or for a level outside the build list, nothing is recorded.
 */
#include "game/core/RunRecording.h"

#include "engine/appsupport/Application.h"
#include "engine/prefs/Preferences.h"
#include "engine/scenario/RunRecorder.h"
#include "engine/scene/SceneManager.h"
#include "game/core/Goals.h"
#include "game/core/PreferenceKeys.h"

namespace qp::game {

void noteLevelRunBegins(World& world, int level) {
  RunRecorder* recorder = world.findExtension<RunRecorder>();
  if (!recorder) return;
  const SceneManager& scenes = SceneManager::of(world);
  const int buildIndex = level + 2;  // as CoreController loads it
  if (buildIndex >= static_cast<int>(scenes.buildList().size()) || scenes.buildList().empty()) return;
  const std::string menu = scenes.buildList().front().name;
  const std::string scene = scenes.buildList()[buildIndex].name;

  const Goals* goals = world.findComponent<Goals>(true);
  // The checklist's own language wins, then the device's, then English, so the recorded step
  // always names a language.
  std::string language = goals && !goals->language.empty() ? goals->language : Application::global().deviceLanguage();
  if (language.empty()) language = "en";

  RunStart start;
  start.title = "level " + std::to_string(level + 1);
  start.info = {{"level", level + 1},
                {"language", language},
                {"gameSpeed", preferences().getInt(prefkeys::kSlowerGame) == 1 ? 0.75 : 1.0}};
  // The language is set before StartGame so that the goal rows are first written in it. StartGame
  // takes the level index, while the title and info count from 1: index 4 is titled "level 5" and
  // loads build index 6.
  start.steps = {{{"load", menu}},
                 {{"waitFrames", 1}},
                 {{"call", "Goals#Goals.SetLanguage"}, {"argument", language}},
                 {{"call", "GameController#CoreController.StartGame"}, {"argument", level}}};
  // Probes on objects of the level scene carry its name as a prefix; the others are written
  // without one.
  const std::string in = scene + ":";
  start.endProbes = {"GameController#CoreController.currentLevel",
                     in + "Player#Transform.position",
                     in + "Player#PlayerMovement.currentRoom",
                     in + "Player#Player.win",
                     in + "Player#Player.catcher",
                     in + "Script#LevelEditor.actionID",
                     in + "Script#LevelEditor.gameComplete",
                     "InventorySystem#InventorySystem.inventory",
                     "SaveSystem#SaveSystem.saveData.levelProgress",
                     "prefs:GameData",
                     "LevelCountdown#TimerTillLose.timeInSeconds",
                     "Canvas/WinMenu#Transform.activeSelf",
                     "Canvas/LoseMenu#Transform.activeSelf",
                     "Canvas/LoseMenuAd#Transform.activeSelf",
                     "Canvas/LoseMenuTimeIsOver#Transform.activeSelf"};
  recorder->beginRun(std::move(start));
}

}  // namespace qp::game
