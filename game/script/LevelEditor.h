#pragma once
// The level script of the loaded level and its runner. The script is an ordered list of steps;
// each bundles conditions to wait for, commands carried out on its first evaluation and entry
// settings applied when it becomes current (see StepKinds.h). Every physics step the runner
// evaluates the current step once, all of it, and moves on when every counted part reports
// done; on the physics step after the last step completes, the level is won (unless it has been
// lost meanwhile: the cat caught, or the time over).
//
// When the level starts, the runner sets the countdown to the level's time limit and closes the
// rooms the level data marks as not yet part of the level. The goals checklist asks a step's
// conditions alone, at any time, through `CheckActionsCompleted`.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/script/LevelData.h"
#include "game/script/StepKinds.h"

namespace qp {
class Registry;
}

namespace qp::game {

class LevelEditor : public Component {
 public:
  struct MainAction {
    // One step of the script; its parts in the order a designer lists them.
    struct ActionControl {
      std::vector<int> actions;  // steps whose conditions make up a goal tied to this one
      std::string actionName;    // "win" (any case) and "Start Gameplay" (exact) mean something
      EnableSomeRooms enableSomeRooms;
      CameraFollow cameraFollowCommand;
      SpecificObjectActivation activeObjects;
      SpecificObjectDeactivation deactiveObjects;
      SpecificObjectPosition changeObjectPositions;
      WaitForAIToCompleteArrayOfActions waitForActionsDone;
      WaitTillAIStartSpecificAction aiSpecificActionCheck;
      AIAngerCount aiAngerCount;
      ChangeAIAction aiAction;
      BreakObjectsAwait breakObjectsAwait;
      RepareBrokenObjectsAwait repareBrokenObjectsAwait;
      PlayerFullStealthAwait playerFullStealthAwait;
      EnterSpecificRoom playerEnterSpecificRoom;
      EnterSpecificRoomPool playerEnterRoomInArray;
      WaitElementInInventory waitElementInInventory;
      WaitActionComplete waitActionToComplete;
      TeleportPlayerToDifferentRoom teleportPlayerToAnotherRoom;
      WaitSomeTime waitSomeTime;
      bool playerMovementEnable = true;  // the cat may move during this step

      // Whether a goal tied to this step is met now: the conditions of every step listed in
      // `actions`, or this step's own when it lists none.
      bool CheckActionsCompleted();
      static void describe(FieldList<ActionControl>& l);
    };
    std::vector<ActionControl> miniActions;  // the steps in order
    static void describe(FieldList<MainAction>& l);
  };
  using ActionControl = MainAction::ActionControl;

  inline static Ref<LevelEditor> instance;
  LevelData levelData;
  MainAction gameplay;
  int actionID = 0;  // index of the current step; only ever increases

  void Initialize() { RoomCalculations(); }
  // Sets the countdown and closes the rooms the level starts without.
  void RoomCalculations();
  // One physics step of the runner.
  void LevelGameplayControl();
  // The step at `actionID`, or none when the index is not below the number of steps.
  ActionControl* CurrentAction(int actionID);
  // One evaluation of a step, commands and timers included; every part is evaluated, in a fixed
  // order, whatever the earlier ones answered. `delta` is the game time of the evaluation.
  bool SetAndCalculateAllActionData(ActionControl& step, float delta);
  // The step's conditions only: no command, no timer, none of the runner's state.
  static bool CalcAllActionData(ActionControl* step);
  // Records an item just added to the inventory into the current step, and only there.
  void CheckInventoryElementAsRequired(const std::string& elementName);
  // The cat wins the level.
  void LevelComplete();

  void onPhysicsStep() override { LevelGameplayControl(); }

 protected:
  void onCreate() override;
  void onStart() override { RoomCalculations(); }

 private:
  friend void registerLevelEditor(Registry& registry);
  bool gameComplete = false;  // carried; nothing reads it

  static bool levelLost();
  std::vector<Room*> roomsOfLevel() const;
  void enterStep(ActionControl& next);
  void reportEmptyEntries() const;
};

void registerLevelEditor(Registry& registry);

}  // namespace qp::game
