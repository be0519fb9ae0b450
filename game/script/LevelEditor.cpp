/*
 * Drives a level from the physics step with one index, `actionID`: the current step is evaluated,
 * the index moves on once the step reports done, and the next step's entry settings are applied
 * before its first evaluation. When the index passes the end, the win is handed to the cat and the
 * runner switches itself off. The goals take another path, which asks conditions without moving
 * the index. The cat, the countdown, the UI and the game controller are reached through their
 * `instance` references and tested before use, so the script goes on when one is absent.
 */
#include "game/script/LevelEditor.h"

#include <algorithm>
#include <cctype>

#include "engine/appsupport/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Registry.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerMovement.h"
#include "game/core/CoreController.h"
#include "game/core/PreferenceKeys.h"
#include "game/core/TimerTillLose.h"
#include "game/ui/UIController.h"
#include "game/world/Room.h"

namespace qp::game {

namespace {

// Takes its argument by value, so the step's own name keeps its spelling. The lambda reads each
// byte as unsigned char because std::tolower is undefined for negative values, which bytes above
// 127 become where char is signed.
std::string lowerCase(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

// Setting `instance` also lets the countdown run, since TimerTillLose counts only while a script
// is present. The check for empty entries only logs and changes nothing in the script.
void LevelEditor::onCreate() {
  instance = Ref<LevelEditor>(this);
  reportEmptyEntries();
}

// ---------------------------------------------------------------- preparing the level

std::vector<Room*> LevelEditor::roomsOfLevel() const { return object()->getComponentsInChildren<Room>(); }

// Runs from onStart and again whenever Initialize is called; each run restarts the countdown from
// the full limit but leaves `actionID` where it is. The room list is taken once, before any room
// is closed, so closing one cannot change what later entries look through.
void LevelEditor::RoomCalculations() {
  const std::vector<Room*> rooms = roomsOfLevel();
  if (TimerTillLose* countdown = TimerTillLose::instance.live()) countdown->ActivateAndSetTimer(levelData.timerTillLose);
  // By object name: every room of that name is closed, not only the one the entry points at.
  for (const LevelData::Level& entry : levelData.level) {
    const Room* named = entry.room.live();
    // An entry marked activeOnLevel is passed over, not opened: this method only closes rooms.
    if (!named || entry.activeOnLevel) continue;
    const std::string& name = named->object()->name();
    for (Room* room : rooms) {
      if (room->object()->name() != name) continue;
      room->InitializeRoom();
      room->MakeRoomUnactive();
    }
  }
}

// ---------------------------------------------------------------- running the script

LevelEditor::ActionControl* LevelEditor::CurrentAction(int id) {
  // The sign is tested before the cast, since -1 as a size_t would become a huge index. With 4
  // steps, 0 to 3 give a step and 4 gives none. The pointer leads into the vector and holds only
  // until the list is resized.
  if (id < 0 || id >= static_cast<int>(gameplay.miniActions.size())) return nullptr;
  return &gameplay.miniActions[static_cast<std::size_t>(id)];
}

// A level that is lost is not won as well: not while a resident is catching the cat (a revive
// may still let it go on) and never once the time is over.
bool LevelEditor::levelLost() {
  const Player* cat = Player::instance.live();
  if (cat && cat->catcher.isSet()) return true;
  const TimerTillLose* countdown = TimerTillLose::instance.live();
  // Both tests are needed. `done` alone is also true when the countdown was merely stopped with
  // time left, and a time at or below zero is not yet a loss until Timer notices it: 0.01 s left
  // less a step of 0.02 s gives -0.01 with `done` still false, and the next Timer call sets it.
  return countdown && countdown->done && countdown->timeInSeconds <= 0;
}

// At most one step is finished per physics step. With 3 steps, finishing step 2 sets `actionID` to
// 3, and the next call takes the winning branch; a script without steps takes it on the first
// call.
void LevelEditor::LevelGameplayControl() {
  const int steps = static_cast<int>(gameplay.miniActions.size());
  if (actionID >= steps) {
    // The runner stays enabled here and asks again on the next physics step, so a cat that gets
    // free can still win.
    if (levelLost()) return;
    LevelComplete();
    // `actionID` stays past the end, so switching the component off is what keeps LevelComplete
    // from being called again.
    setEnabled(false);
    return;
  }
  ActionControl& step = gameplay.miniActions[static_cast<std::size_t>(actionID)];
  if (!SetAndCalculateAllActionData(step, static_cast<float>(world()->time().fixedDeltaTime))) return;
  // From here `step` is still the finished step while `actionID` names the next, so the "win" test
  // below reads the finished one's name.
  actionID += 1;
  if (actionID >= steps) return;  // the win follows on the next physics step
  // A "win" step with more to come: the cat can no longer be caught in this level.
  if (lowerCase(step.actionName) == "win")
    if (Player* cat = Player::instance.live()) cat->immortal = true;
  enterStep(gameplay.miniActions[static_cast<std::size_t>(actionID)]);
}

// The entry settings of a step the script moves into; those of the first step are never applied.
void LevelEditor::enterStep(ActionControl& next) {
  // Rooms and the guidance window need no cat, so they come before the early return below and are
  // applied even when the cat is absent or disabled.
  next.enableSomeRooms.ActivateRooms(roomsOfLevel());

  CoreController* core = CoreController::instance.live();
  // The guidance opens only in the level with index 0 and while the first-enter key is absent from
  // the store. The key is tested here, not written.
  if (next.actionName == "Start Gameplay" && core && core->currentLevel == 0 &&
      !preferences().hasKey(prefkeys::kFirstEnter))
    core->OpemNoviceGuidanceInterface();

  PlayerMovement* cat = PlayerMovement::instance.live();
  if (!cat || !cat->isActiveAndEnabled()) return;
  // Written for both values, so a step that allows movement gives it back after one that took it
  // away. The windows below are closed only when movement is taken; nothing here opens them again.
  cat->active = next.playerMovementEnable;
  if (!next.playerMovementEnable)
    if (UIController* ui = UIController::instance.live()) {
      if (ui->pressAction) ui->pressAction->CloseWindow();
      if (ui->progressAction) ui->progressAction->CloseWindow();
    }
  next.teleportPlayerToAnotherRoom.Teleport();
}

// The answer is gathered afresh on each call, so the step ends only on an evaluation where every
// counted part says true at once. If the camera needs 3 s and the wait 2 s, the step lasts about 3
// s, not 5.
bool LevelEditor::SetAndCalculateAllActionData(ActionControl& s, float delta) {
  // Every part is evaluated, in this order, so that commands act on the first evaluation and
  // the timers run side by side; `&=` never skips its right-hand side.
  bool done = true;
  done &= s.cameraFollowCommand.SetCameraTarget(delta);
  done &= s.aiAction.SetAIAction();
  done &= s.breakObjectsAwait.CheckDestruction();
  done &= s.repareBrokenObjectsAwait.CheckRepairs();
  done &= s.playerFullStealthAwait.CheckStealth();
  done &= s.waitSomeTime.WaitTime(delta);
  done &= s.playerEnterSpecificRoom.CheckRoom();
  done &= s.playerEnterRoomInArray.CheckRoom();
  done &= s.waitElementInInventory.CheckName();
  done &= s.waitActionToComplete.ActionIsComplete();
  done &= s.aiAngerCount.Count();
  done &= s.aiSpecificActionCheck.CheckAction();
  done &= s.waitForActionsDone.CheckOnComplete();
  // Commands whose answers do not count.
  s.activeObjects.Action(delta);
  s.deactiveObjects.Action(delta);
  s.changeObjectPositions.SetPos();
  // The three uncounted commands have also run on the evaluation that completes the step. That is
  // their last call from the runner, so they cannot hold the step back for anything they have left
  // to do.
  return done;
}

// Uses CheckAIAction where the runner uses SetAIAction, and leaves out the camera, the wait and
// the object commands, so a goal can be asked repeatedly without acting on the level. A null step
// answers false, which makes a goal with an unknown step number unmet.
bool LevelEditor::CalcAllActionData(ActionControl* s) {
  if (!s) return false;
  bool done = true;
  done &= s->aiAction.CheckAIAction();
  done &= s->breakObjectsAwait.CheckDestruction();
  done &= s->repareBrokenObjectsAwait.CheckRepairs();
  done &= s->playerFullStealthAwait.CheckStealth();
  done &= s->playerEnterSpecificRoom.CheckRoom();
  done &= s->playerEnterRoomInArray.CheckRoom();
  done &= s->waitElementInInventory.CheckName();
  done &= s->waitActionToComplete.ActionIsComplete();
  done &= s->aiAngerCount.Count();
  done &= s->aiSpecificActionCheck.CheckAction();
  done &= s->waitForActionsDone.CheckOnComplete();
  return done;
}

// With `actions` {2, 5}, steps 2 and 5 must both be met, and this step's own conditions are not
// asked. The lists of steps 2 and 5 are not followed in turn, so steps that name each other cannot
// cause endless recursion.
bool LevelEditor::ActionControl::CheckActionsCompleted() {
  if (actions.empty()) return CalcAllActionData(this);
  // A step keeps no link to its script, so the numbers are looked up in the live instance; without
  // one the goal counts as unmet.
  LevelEditor* script = instance.live();
  if (!script) return false;
  for (int id : actions)
    if (!CalcAllActionData(script->CurrentAction(id))) return false;
  return true;
}

// A later item replaces the name of the one before. Once the last step is finished there is no
// current step and the call does nothing.
void LevelEditor::CheckInventoryElementAsRequired(const std::string& elementName) {
  if (ActionControl* step = CurrentAction(actionID)) step->waitElementInInventory.nameSet = elementName;
}

// The runner switches itself off after this call with or without a cat, so the error is logged
// once and not on every physics step.
void LevelEditor::LevelComplete() {
  gameComplete = true;
  if (Player* cat = Player::instance.live()) cat->Win();
  else Log::global().error("LevelEditor: the level is won but there is no cat (Player) to win it");
}

// ---------------------------------------------------------------- content checks

// A null entry in one of a step's lists names nothing: the step skips it. It is most likely a
// slip of the designer's, so it is reported with the step and the field.
void LevelEditor::reportEmptyEntries() const {
  const std::string where = object()->path();
  // Generic in the list type because the lists hold references to different classes; an entry only
  // needs isSet().
  auto check = [&](std::size_t step, const char* field, const auto& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (!list[i].isSet())
        Log::global().error("LevelEditor \"" + where + "\": step " + std::to_string(step) + ", " + field + "[" +
                            std::to_string(i) + "] names nothing (null); the step skips it");
  };
  // Steps are numbered from 0 in the messages, as in `actionID`. A list added to a step kind needs
  // its own line here.
  for (std::size_t n = 0; n < gameplay.miniActions.size(); ++n) {
    const ActionControl& s = gameplay.miniActions[n];
    check(n, "enableSomeRooms.roomsToEnable", s.enableSomeRooms.roomsToEnable);
    check(n, "activeObjects.obj", s.activeObjects.obj);
    check(n, "deactiveObjects.obj", s.deactiveObjects.obj);
    check(n, "waitForActionsDone.required", s.waitForActionsDone.required);
    check(n, "aiAction.newActions", s.aiAction.newActions);
    check(n, "breakObjectsAwait.breakRequired", s.breakObjectsAwait.breakRequired);
    check(n, "repareBrokenObjectsAwait.repareRequired", s.repareBrokenObjectsAwait.repareRequired);
    check(n, "playerEnterRoomInArray.requiredRoom", s.playerEnterRoomInArray.requiredRoom);
  }
  for (std::size_t i = 0; i < levelData.level.size(); ++i)
    if (!levelData.level[i].room.isSet())
      Log::global().error("LevelEditor \"" + where + "\": levelData.level[" + std::to_string(i) +
                          "].room names nothing (null); the entry is skipped");
}

// ---------------------------------------------------------------- fields

void LevelData::Level::describe(FieldList<Level>& l) {
  l.add("room", &Level::room).add("activeOnLevel", &Level::activeOnLevel);
}

void LevelData::describe(FieldList<LevelData>& l) {
  l.add("level", &LevelData::level).add("timerTillLose", &LevelData::timerTillLose);
}

// The registry knows a step's parts by these names, and ScriptChecks finds null list entries by
// walking what the registry writes, so a part left out here escapes that check as well.
void LevelEditor::MainAction::ActionControl::describe(FieldList<ActionControl>& l) {
  l.add("actions", &ActionControl::actions)
      .add("actionName", &ActionControl::actionName)
      .add("enableSomeRooms", &ActionControl::enableSomeRooms)
      .add("cameraFollowCommand", &ActionControl::cameraFollowCommand)
      .add("activeObjects", &ActionControl::activeObjects)
      .add("deactiveObjects", &ActionControl::deactiveObjects)
      .add("changeObjectPositions", &ActionControl::changeObjectPositions)
      .add("waitForActionsDone", &ActionControl::waitForActionsDone)
      .add("aiSpecificActionCheck", &ActionControl::aiSpecificActionCheck)
      .add("aiAngerCount", &ActionControl::aiAngerCount)
      .add("aiAction", &ActionControl::aiAction)
      .add("breakObjectsAwait", &ActionControl::breakObjectsAwait)
      .add("repareBrokenObjectsAwait", &ActionControl::repareBrokenObjectsAwait)
      .add("playerFullStealthAwait", &ActionControl::playerFullStealthAwait)
      .add("playerEnterSpecificRoom", &ActionControl::playerEnterSpecificRoom)
      .add("playerEnterRoomInArray", &ActionControl::playerEnterRoomInArray)
      .add("waitElementInInventory", &ActionControl::waitElementInInventory)
      .add("waitActionToComplete", &ActionControl::waitActionToComplete)
      .add("teleportPlayerToAnotherRoom", &ActionControl::teleportPlayerToAnotherRoom)
      .add("waitSomeTime", &ActionControl::waitSomeTime)
      .add("playerMovementEnable", &ActionControl::playerMovementEnable);
}

void LevelEditor::MainAction::describe(FieldList<MainAction>& l) { l.add("miniActions", &MainAction::miniActions); }

// `gameComplete` is private; the friend declaration in the class is what lets this function take
// its address.
void registerLevelEditor(Registry& registry) {
  registry.component<LevelEditor>("LevelEditor")
      .field("levelData", &LevelEditor::levelData)
      .field("gameplay", &LevelEditor::gameplay)
      .field("actionID", &LevelEditor::actionID)
      .field("gameComplete", &LevelEditor::gameComplete)
      .method("Initialize", &LevelEditor::Initialize);
}

}  // namespace qp::game
