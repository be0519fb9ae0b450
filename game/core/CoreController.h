#pragma once
// The game controller: the road of a level. The level selector asks it to start a level; it
// loads the level's scene on top of the menu scene, opens the gameplay interface and starts the
// level's goals; during play it pauses and resumes; when the cat wins it records progress; and
// from the pause, win and lose screens it restarts the level, goes on to the next one, or goes
// back to the level selector or the start menu, each after unloading the level scene.
//
// Level index n (0 to maxLevel) is the scene at build index n + 2 and goals level number n + 1.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Controls.h"

namespace qp {
class Registry;
}

namespace qp::game {

// The build index of the scene of level index `level`.
constexpr int levelBuildIndex(int level) { return level + 2; }

class CoreController : public Component {
 public:
  inline static Ref<CoreController> instance;
  static constexpr const char* PREFS_KEY = "toggle_selected";

  bool pauseAvalable = false;  // a level is in play and may be paused
  bool gameOnPause = false;    // pause menu or advert screen shown
  int maxLevel = 15;
  int currentLevel = 0;
  Ref<Toggle> privacyPolicyToggle;
  Ref<SceneObject> NoviceGuidanceInterface;
  Ref<AudioSource> menuMusic;
  std::string newLevel;  // clip played when a level is started
  std::string pause;     // carried; no operation plays it
  bool pauseRequired = false;  // toggle state of the gameplay pause button
  float shakeAmount = 0.1f;
  float shakeDuration = 0.25f;
  bool Addtime = false;  // the advert under way adds time (true) or revives (false)

  // ---- level road ----
  void StartGame(int level);
  void PauseOnFocusLoss();
  void LevelComplete();
  void RestartGame();
  void LoadNextLevel();
  void BackToLevelSelector();
  void BackToMainScreen();
  void LevelMenu();
  void StartMenu();
  void CloseStuff();

  // ---- pause ----
  void Pause();
  void PauseControl();
  void SetAndOpenPause();
  void LeavePauseMenu();

  // ---- the rest ----
  void OpemNoviceGuidanceInterface();
  void MakePlayerImmortal();
  void Exit();
  void PlaySound(const std::string& clip);
  void GetCurrentLevelFromSaveSystem();
  bool UITransition(bool /*hide*/) { return true; }

  // ---- publisher services (defined in game/services) ----
  void PauseToShowAd(bool pause);
  void RestartGameFromAd();
  void NewGame();
  Routine ShakePrivacyPolicy();

  // ---- routines ----
  Routine InitializeLevel();
  Routine UnloadLevel();
  Routine RestartLevel();
  Routine UnloadLevelToLevelSelector();
  Routine ToNextLevel();
  Routine MakePlayerNormal();

  // Read-only views of the private state, for tests and probes.
  int savedLevelValue() const { return savedLevel; }
  bool isLevelLoading() const { return levelLoading; }
  Scene* loadedLevelScene() const { return loadedScene.live(); }
  Vec3 privacyToggleStartPosition() const { return initialPosition; }

 protected:
  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

 private:
  void resume();
  void recentreJoystick();
  // Starts InitializeLevel and keeps its handle, so that a leave can end it.
  void beginLevelLoad();
  // Ends the level start or leave under way and starts `routine` in its place.
  void takeOverLevelRoad(Routine routine);
  // Unloads the level scene and waits, physics step by physics step, until that is done.
  Routine unloadLoadedScene();

  int savedLevel = 0;
  int focusListener_ = 0;
  Ref<Scene> loadedScene;
  // The level scene being loaded, from the start of its load until it is done.
  struct PendingLevel {
    AsyncOp load;
    int buildIndex = -1;
  };
  PendingLevel levelLoad;
  RoutineHandle levelRoutine;
  bool levelLoading = false;
  Ref<AudioSource> source;
  Vec3 initialPosition{};
};

void registerCoreController(Registry& registry);

}  // namespace qp::game
