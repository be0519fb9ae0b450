#pragma once
// The switchboard of the game's screens: it holds every screen panel and floating window of the
// menu scene and offers one operation per screen change, so that nobody else switches panels.
// It also holds the table of inventory pictures that the item-use spots show.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ui/ComponentRequiredWindow.h"
#include "game/ui/FillUpWindowUI.h"
#include "game/ui/SpriteInventoryArray.h"
#include "game/ui/WindowUI.h"

namespace qp {
class Registry;
}

namespace qp::game {

class UIController : public Component {
 public:
  inline static Ref<UIController> instance;

  Ref<SceneObject> startMenu;
  Ref<SceneObject> levelSelectorMenu;
  Ref<SceneObject> androidBackToGameButton;
  Ref<SceneObject> gameplayMenu;
  Ref<ComponentRequiredWindow> componentRequired;
  Ref<WindowUI> pressAction;
  Ref<FillUpWindowUI> progressAction;
  Ref<SceneObject> freeCameraWindow;
  Ref<SceneObject> loseMenuTimeIsOver;
  Ref<SceneObject> loseMenu;
  Ref<SceneObject> winMenu;
  // Clips the game controller plays when the win screen opens and when a lose screen opens.
  std::string winSound;
  std::string loseSound;
  Ref<SceneObject> inventoryContent;
  Ref<SceneObject> firstHidden;
  Ref<SceneObject> pauseMenu;
  Ref<SceneObject> promptMenu;  // carried; no operation uses it
  std::vector<SpriteInventoryArray> spriteInventory;
  Ref<SceneObject> secondLevelButton;
  Ref<SceneObject> loseMenuAd;
  Ref<SceneObject> AdBtn;
  Ref<SceneObject> AdHomeBtn;
  Ref<SceneObject> AdRestartBtn;
  Ref<SceneObject> AdCountDownBtn;
  Ref<SceneObject> AdGameOver;
  Ref<SceneObject> AdTips;
  Ref<SceneObject> NoviceGuidanceInterface;

  void ActivateGameplayMenu();
  void ActivateMainMenu();
  void ActivateLevelSelector();
  void OpenPauseMenu();
  void ClosePauseMenu();
  void FreeCameraWindow(bool enable);
  void LoseMenu(bool open);
  void LoseMenuTimeIsOver(bool open);
  void LoseMenuAd(bool open);
  void AddTimeMenuAd(bool open);
  // The revive-or-lose offer after a resident's catch of the cat: the game controller's advert
  // pause in its revive form (CoreController::PauseToShowAd).
  void ReviveBeforeLose();
  // The same, when a revive advert was closed before its end: the revive panel again.
  void ResetAdBtn();
  void WinMenu(bool open);
  // The picture of the first entry named `name`; empty when none is.
  std::string GetInventorySprite(const std::string& name) const;
  void ExitNoviceGuidanceInterface();

 protected:
  void onCreate() override { instance = Ref<UIController>(this); }

 private:
  void closeFloatingWindows();
  // Through the game controller's audio source, which carries the all-sounds volume.
  void playSound(const std::string& clip);
};

void registerUIController(Registry& registry);

}  // namespace qp::game
