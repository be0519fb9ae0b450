/*
 * Checks level scripts and goal lists as content, on scene objects that are built but not played,
 * and turns each slip into one line naming file, object, component and field. A script is judged
 * within its own scene, while goals need the whole scene list, because an entry points at steps of
 * a script in another scene. The checks append to a shared error list and carry on after a
 * finding, so one run reports as much as it can. Both halves are joined in a single registered
 * check.
 */
#include "game/script/ScriptChecks.h"

#include <algorithm>

#include "engine/scene/JsonText.h"
#include "engine/scene/Registry.h"
#include "game/core/CoreController.h"
#include "game/core/Goals.h"
#include "game/script/LevelEditor.h"
#include "game/world/Room.h"

namespace qp::game {

namespace {

std::string where(const std::string& file, const Component& c, const char* type) {
  return file + ": object " + quotedShort(c.object()->path(), 300) + ", component \"" + type + "\"";
}

// Accepts null so that a message can be built about a reference without an object.
std::string objectName(const SceneObject* o) { return o ? quotedShort(o->path(), 300) : "null"; }

// Every null inside a list of `value`, by its place ("gameplay.miniActions[2].obj[0]"): a
// reference list entry that names nothing. A single null is an empty record part and is fine.
void nullsInLists(const Json& value, const std::string& place, std::vector<std::string>& out) {
  // For a field "gameplay" holding {"miniActions": [{"activeObjects": {"obj": [null]}}]}, the
  // place grows with each level of the recursion and ends as
  // "gameplay.miniActions[0].activeObjects.obj[0]".
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) nullsInLists(*it, place + "." + it.key(), out);
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      const std::string at = place + "[" + std::to_string(i) + "]";
      // The null is caught while its list is being walked, because only here is it known to be a
      // list entry. A null member of an object goes into the recursion, matches neither branch and
      // is passed over.
      if (value[i].is_null()) out.push_back(at);
      else nullsInLists(value[i], at, out);
    }
  }
}

void checkScript(const std::string& file, const LevelEditor& script, std::vector<std::string>& errors) {
  const std::string at = where(file, script, "LevelEditor");
  auto error = [&](const std::string& field, const std::string& what) {
    errors.push_back(at + ", field \"" + field + "\": " + what);
  };

  // Lists: every field of the script as the registry writes it, so that a new step kind's lists
  // are covered without naming them here.
  if (const ComponentType* t = Registry::global().typeOf(script))
    for (const auto& [field, owner] : t->allFields()) {
      std::vector<std::string> nulls;
      // The pointer is first cast to the type that owns the field. The const_cast is there for the
      // cast's parameter; the script is only written out as Json.
      nullsInLists(field->write(owner->cast(const_cast<LevelEditor*>(&script))), field->name, nulls);
      for (const auto& place : nulls) error(place, "names nothing (null), so the script skips it");
    }

  // The game looks the rooms up under the script's object among the active objects; the objects
  // here are built but not in a scene, so their own switches say which those are.
  std::vector<Room*> rooms;
  for (Room* room : script.object()->getComponentsInChildren<Room>(true)) {
    bool active = true;
    // Climbs from the room to just below the script's object, and one ancestor switched off is
    // enough to drop the room. A "Kitchen" that is on under a "Floor" that is off does not count.
    // The switch of the script's own object is not asked.
    for (const SceneObject* o = room->object(); active && o && o != script.object(); o = o->parent())
      active = o->activeSelf();
    if (active) rooms.push_back(room);
  }
  // Compares the room itself, not its name. A null room passes silently, since empty references
  // are reported elsewhere.
  auto ownRoom = [&](const Room* room, const std::string& field, const char* what) {
    if (room && std::find(rooms.begin(), rooms.end(), room) == rooms.end())
      error(field, "the room " + objectName(room->object()) + " is not under the script's object " +
                       objectName(script.object()) + ", so " + what);
  };
  // The null test is needed here because `room` is a single reference inside a record, which the
  // walk over lists treats as an allowed empty part.
  for (std::size_t i = 0; i < script.levelData.level.size(); ++i) {
    if (!script.levelData.level[i].room.isSet())
      error("levelData.level[" + std::to_string(i) + "].room", "names nothing (null), so the entry is skipped");
    // Closed by object name: any room of that name under the script will do.
    const Room* named = script.levelData.level[i].room.get();
    // An entry may point at a "Kitchen" elsewhere and still work when the script has a room of
    // that name, because the level closes rooms by name.
    const bool found = named && std::any_of(rooms.begin(), rooms.end(), [&](const Room* r) {
      return r->object()->name() == named->object()->name();
    });
    // A room missing by name is also missing by identity, so ownRoom reports it whenever `named`
    // is not null.
    if (!found)
      ownRoom(named, "levelData.level[" + std::to_string(i) + "].room", "the level cannot close it");
  }

  const auto& steps = script.gameplay.miniActions;
  for (std::size_t n = 0; n < steps.size(); ++n) {
    const LevelEditor::ActionControl& s = steps[n];
    const std::string step = "gameplay.miniActions[" + std::to_string(n) + "].";
    // With 5 steps, 0 to 4 are accepted and -1 or 5 is reported. For such a number CurrentAction
    // gives no step, which makes CheckActionsCompleted answer false each time.
    for (std::size_t i = 0; i < s.actions.size(); ++i)
      if (s.actions[i] < 0 || static_cast<std::size_t>(s.actions[i]) >= steps.size())
        error(step + "actions[" + std::to_string(i) + "]",
              "step " + std::to_string(s.actions[i]) + " does not exist (the script has " +
                  std::to_string(steps.size()) + " steps), so a goal tied to this step is never met");
    // Unlike the level's closing entries, these are matched by identity, so another room of the
    // same name does not satisfy the check.
    for (std::size_t i = 0; i < s.enableSomeRooms.roomsToEnable.size(); ++i)
      ownRoom(s.enableSomeRooms.roomsToEnable[i].get(), step + "enableSomeRooms.roomsToEnable[" + std::to_string(i) + "]",
              "the step cannot open it");
    // Pairs: one half without the other is an empty record, so the step would silently do or
    // wait for nothing.
    auto pair = [&](bool first, bool second, const std::string& field, const char* firstName, const char* secondName) {
      // Only exactly one half is a slip: with both missing the part is simply unused. The message
      // names the half that is given first, then the one that is absent.
      if (first != second)
        error(step + field, std::string("\"") + (first ? firstName : secondName) + "\" is given but \"" +
                                (first ? secondName : firstName) + "\" is not, so the step ignores it");
    };
    pair(s.teleportPlayerToAnotherRoom.room.isSet(), s.teleportPlayerToAnotherRoom.point.isSet(),
         "teleportPlayerToAnotherRoom", "room", "point");
    pair(s.aiSpecificActionCheck.ai.isSet(), s.aiSpecificActionCheck.actionRequired.isSet(), "aiSpecificActionCheck",
         "ai", "actionRequired");
    // The count is a plain number without an unset state, so zero or less is taken as not given.
    pair(s.aiAngerCount.ai.isSet(), s.aiAngerCount.requiredCount > 0, "aiAngerCount", "ai", "requiredCount");
    for (std::size_t i = 0; i < s.changeObjectPositions.objs.size(); ++i) {
      const auto& p = s.changeObjectPositions.objs[i];
      pair(p.from.isSet(), p.to.isSet(), "changeObjectPositions.objs[" + std::to_string(i) + "]", "from", "to");
    }
  }
}

// A scene of the build list by its place, with its script.
struct LevelScene {
  // Both pointers borrow from the scene list and hold only as long as it does. A null `scene`
  // means that no scene has the build index; a scene with a null `script` is a placeholder level.
  const CheckedScene* scene = nullptr;
  const LevelEditor* script = nullptr;
};

LevelScene levelScene(const std::vector<CheckedScene>& scenes, int buildIndex) {
  LevelScene found;
  for (const CheckedScene& s : scenes) {
    if (s.buildIndex != buildIndex) continue;
    found.scene = &s;
    eachObject(s.roots, [&](SceneObject& o) {
      // The walk visits the remaining objects too; this test keeps the first script found.
      if (!found.script) found.script = o.getComponent<LevelEditor>();
    });
  }
  return found;
}

void checkGoals(const std::string& file, const Goals& goals, const std::vector<CheckedScene>& scenes,
                std::vector<std::string>& errors) {
  const std::string at = where(file, goals, "Goals");
  for (std::size_t i = 0; i < goals.levels.size(); ++i) {
    const Goals::Level& g = goals.levels[i];
    // An entry's place decides its level: entry 2 belongs to level 3, so its levelNumber must be
    // 3.
    const int number = static_cast<int>(i) + 1;
    const std::string entry = "levels[" + std::to_string(i) + "]";
    // `field` brings its own leading dot, or is empty when the message is about the whole entry.
    auto error = [&](const std::string& field, const std::string& what) {
      errors.push_back(at + ", field \"" + entry + field + "\": " + what);
    };
    if (g.levelNumber != number)
      error(".levelNumber", "is " + std::to_string(g.levelNumber) + ", but entry " + std::to_string(i) +
                                " holds the goals of level " + std::to_string(number) + " (levels are found by position)");
    if (g.text.size() != g.actionID.size())
      error(".actionID", std::to_string(g.text.size()) + " goal texts but " + std::to_string(g.actionID.size()) +
                             " steps: every goal needs its step");
    // Russian lines are optional, so an empty list is accepted; once there are some, each goal
    // needs one.
    if (!g.ru.empty() && g.ru.size() != g.text.size())
      error(".ru", std::to_string(g.ru.size()) + " Russian lines for " + std::to_string(g.text.size()) + " goals");

    const int buildIndex = levelBuildIndex(static_cast<int>(i));
    const LevelScene level = levelScene(scenes, buildIndex);
    if (!level.scene) {
      error("", "level " + std::to_string(number) + " has no scene in the build list (it would be scene " +
                    std::to_string(buildIndex) + ")");
      // Without a scene there is no script to count steps in, so the rest of this entry is skipped
      // and the next level is still checked.
      continue;
    }
    const std::string sceneName = level.scene->name;
    if (!level.script) continue;  // a placeholder scene: no script to tie goals to yet
    const std::size_t steps = level.script->gameplay.miniActions.size();
    // Runs over the step numbers and not over the texts, so it stays within bounds when the two
    // lists differ in length. For a script of 4 steps, 0 to 3 pass.
    for (std::size_t j = 0; j < g.actionID.size(); ++j)
      if (g.actionID[j] < 0 || static_cast<std::size_t>(g.actionID[j]) >= steps)
        error(".actionID[" + std::to_string(j) + "]",
              "step " + std::to_string(g.actionID[j]) + " does not exist: the script of \"" + sceneName + "\" (" +
                  level.scene->file + ") has " + std::to_string(steps) + " steps, so the goal is never ticked");
  }
}

}  // namespace

// Needs only the roots of one scene. An object may carry several scripts, and each is checked; an
// empty result means nothing was found.
std::vector<std::string> scriptErrors(const std::string& file, const std::vector<Ref<SceneObject>>& roots) {
  std::vector<std::string> errors;
  eachObject(roots, [&](SceneObject& o) {
    for (const LevelEditor* script : o.getComponents<LevelEditor>()) checkScript(file, *script, errors);
  });
  return errors;
}

// The scene list serves twice: the loop looks for Goals in each scene, and the full list goes
// along so that every entry can find its level's scene wherever the Goals component sits.
std::vector<std::string> goalErrors(const std::vector<CheckedScene>& scenes) {
  std::vector<std::string> errors;
  for (const CheckedScene& s : scenes)
    eachObject(s.roots, [&](SceneObject& o) {
      for (const Goals* goals : o.getComponents<Goals>()) checkGoals(s.file, *goals, scenes, errors);
    });
  return errors;
}

// Only hands the check over; the lambda does its work when the content check is run, and captures
// nothing, so it depends on its arguments alone.
void registerScriptChecks() {
  setContentSceneCheck("script: steps name what is there, goals name steps that are there",
                       [](const std::vector<CheckedScene>& scenes, ContentFindings& out) {
                         for (const CheckedScene& s : scenes)
                           for (auto& e : scriptErrors(s.file, s.roots)) out.errors.push_back(std::move(e));
                         // Stands outside the loop because goalErrors goes through all scenes by
                         // itself; inside, each goal error would be repeated once per scene.
                         for (auto& e : goalErrors(scenes)) out.errors.push_back(std::move(e));
                       });
}

}  // namespace qp::game
