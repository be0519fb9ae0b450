// The content checks of what a level designer most often gets wrong: doors without their
// brother, doors and action points in no room, script steps naming nothing or a room the script
// does not have, goals tied to steps their level does not have, and rooms without their
// player-facing name. Each case is a small house, built but never started as check-content
// builds it, broken in one way.
#include <gtest/gtest.h>

#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFile.h"
#include "game/script/ScriptChecks.h"
#include "game/world/HouseChecks.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

// `text` with every `token` replaced by `by`.
std::string with(std::string text, const std::string& token, const std::string& by) {
  // The search resumes behind the text just inserted, so a replacement that itself contains the
  // token is not expanded again. The token must not be empty: an empty one is found at every
  // position and the loop would never end. A token that does not occur leaves the text as it is,
  // which the tests rely on when they fill in defaults.
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size()))
    text.replace(at, token.size(), by);
  return text;
}

// One table row: what is broken, how the template is changed to break it, and what the check must
// then report. No changes means the template with its defaults alone; no errors means the check
// must stay silent.
struct Expected {
  const char* what;
  std::vector<std::pair<std::string, std::string>> changes;  // token -> text
  // Matched by position, so a row breaks if the check reports the same errors in another order.
  std::vector<std::string> errors;                            // a part of each error, in order
};

class DesignerChecks : public GameTest {
 protected:
  // Runs before the base fixture is torn down, so the world is still there to discard the detached
  // objects from. Every scene a test built is released here, also when an assertion ended the test
  // early.
  ~DesignerChecks() override {
    for (auto& s : scenes) discardDetached(*world, s.roots);
  }
  // Builds `text` as the scene file `file`, listed in the build list as `name` at `buildIndex`.
  const CheckedScene& build(const std::string& text, const std::string& file, const std::string& name = "",
                            int buildIndex = -1) {
    // The reference returned below points into this vector, and the next call may move its
    // elements. Use it within the same expression or copy it, but do not hold it across another
    // build.
    scenes.push_back({file, name, buildIndex, buildDetached(text, file)});
    return scenes.back();
  }
  static void expectErrors(const Expected& c, const std::vector<std::string>& errors) {
    // The count is compared first, so an extra error fails the row and the loop below cannot index
    // past either list. A failed ASSERT leaves only this helper, so the calling test still goes on
    // to its remaining rows.
    ASSERT_EQ(errors.size(), c.errors.size()) << c.what << (errors.empty() ? "" : ": " + errors.front());
    for (std::size_t i = 0; i < errors.size(); ++i)
      EXPECT_NE(errors[i].find(c.errors[i]), std::string::npos) << c.what << ": " << errors[i];
  }
  std::vector<CheckedScene> scenes;
};

// Rooms A and B joined by the doors A/ToB and B/ToA, an action point in A, and whatever LOOSE
// adds at the top level.
const std::string kHouse = R"({"format": 1, "objects": [
  {"name": "A", "components": [{"type": "BoxCollider2D", "fields": {"size": [6, 2]}}, {"type": "Room"}],
   "children": [
     {"name": "ToB", "components": [{"type": "Door", "fields": {"brotherDoor": BROTHER_OF_A}}]},
     {"name": "Read", "components": [{"type": "AI_InteractionElement"}]}]},
  {"name": "B", "position": [6, 0], "components": [{"type": "BoxCollider2D", "fields": {"size": [6, 2]}}, {"type": "Room"}],
   "children": [{"name": "ToA", "components": [{"type": "Door", "fields": {"brotherDoor": BROTHER_OF_B}}]}]}
  LOOSE]})";

// Each row changes one token of the house and leaves the other doors valid, so the errors listed
// are the full consequence of that one change.
TEST_F(DesignerChecks, DoorsComeInPairsAndDoorsAndActionPointsStandInRooms) {
  // One wrong link can give two errors. With A/ToB set to null, A/ToB names no door, and B/ToA
  // still names A/ToB, which no longer names it back. The Porch doors name each other correctly,
  // so only their missing room is reported.
  const Expected cases[] = {
      {"a house in order", {}, {}},
      {"a door whose brother is left out",
       {{"BROTHER_OF_A", "null"}},
       {R"(house.json: object "A/ToB", component "Door", field "brotherDoor": names no door)",
        R"(object "B/ToA", component "Door", field "brotherDoor": its brother "A/ToB" does not name it back (its "brotherDoor" is null))"}},
      {"a door that is its own brother",
       {{"BROTHER_OF_A", R"("A/ToB")"}},
       {R"(object "A/ToB", component "Door", field "brotherDoor": names the door itself)",
        R"(object "B/ToA", component "Door", field "brotherDoor": its brother "A/ToB" does not name it back (its "brotherDoor" is "A/ToB"))"}},
      {"a pair of doors outside every room",
       {{"LOOSE", R"(, {"name": "Porch", "children": [
           {"name": "In", "components": [{"type": "Door", "fields": {"brotherDoor": "Porch/Out"}}]},
           {"name": "Out", "components": [{"type": "Door", "fields": {"brotherDoor": "Porch/In"}}]}]})"}},
       {R"(object "Porch/In", component "Door": the door is in no room)",
        R"(object "Porch/Out", component "Door": the door is in no room)"}},
      {"action points outside every room, of the base kind and a derived one",
       {{"LOOSE", R"(, {"name": "Garden", "children": [
           {"name": "Sit", "components": [{"type": "AI_InteractionElement"}]},
           {"name": "Choose", "components": [{"type": "IfElse_AI_Interaction"}]}]})"}},
       {R"(object "Garden/Sit", component "AI_InteractionElement": the action point is in no room)",
        R"(object "Garden/Choose", component "IfElse_AI_Interaction": the action point is in no room)"}},
  };
  for (const Expected& c : cases) {
    std::string text = kHouse;
    for (const auto& [token, by] : c.changes) text = with(text, token, by);
    // The defaults go in after the row's own changes. A token the row has already replaced is gone
    // by now, so its default does nothing; any token left over would make the text invalid JSON.
    text = with(with(with(text, "BROTHER_OF_A", R"("B/ToA")"), "BROTHER_OF_B", R"("A/ToB")"), "LOOSE", "");
    expectErrors(c, houseErrors("house.json", build(text, "house.json").roots));
  }
}

// A room the player reads about needs its place phrase in both languages; each one missing is
// named, and a room with both is not mentioned.
TEST_F(DesignerChecks, RoomsWithoutTheirPlayerFacingNameAreWarnedAbout) {
  const std::string named = R"("fields": {"place": "in the hall", "placeRu": "в прихожей"})";
  // Ends right before the list of missing fields, and the rows end in ", so" right after it.
  // Together they pin the whole list: a room lacking only "placeRu" fails the row if "place" is
  // listed too.
  const std::string at = R"(house.json: object "A", component "Room": the room has no player-facing name in )";
  const Expected cases[] = {
      {"a room named in both languages", {{"FIELDS", named}}, {}},
      {"a room without a name", {{"FIELDS", R"("fields": {})"}}, {at + R"("place" (English) and "placeRu" (Russian), so)"}},
      {"a room named in English only", {{"FIELDS", R"("fields": {"place": "in the hall"})"}}, {at + R"("placeRu" (Russian), so)"}},
      {"a room named in Russian only", {{"FIELDS", R"("fields": {"placeRu": "в прихожей"})"}}, {at + R"("place" (English), so)"}},
  };
  for (const Expected& c : cases) {
    // Room B always has both names, so a warning about it would raise the count and fail the row.
    // FIELDS has no default, so every row has to supply it.
    std::string text = R"({"format": 1, "objects": [
      {"name": "A", "components": [{"type": "Room", FIELDS}]},
      {"name": "B", "components": [{"type": "Room", NAMED}]}]})";
    for (const auto& [token, by] : c.changes) text = with(text, token, by);
    expectErrors(c, houseWarnings("house.json", build(with(text, "NAMED", named), "house.json").roots));
  }
}

// A script over rooms RoomA and RoomB (with a mark) and whatever MORE adds, the Attic outside
// it, and the old man.
const std::string kScript = R"({"format": 1, "objects": [
  {"name": "Script",
   "components": [{"type": "LevelEditor", "fields": {
     "levelData": {"timerTillLose": 30, "level": [LEVEL]},
     "gameplay": {"miniActions": [
       {"playerEnterSpecificRoom": {"requiredRoom": "Script/RoomA"}},
       STEP
       {"actionName": "win", "enableSomeRooms": {"roomsToEnable": ["Script/RoomB"]}}]}}}],
   "children": [
     {"name": "RoomA", "components": [{"type": "Room"}]},
     {"name": "RoomB", "components": [{"type": "Room"}], "children": [{"name": "Mark"}]} MORE]},
  {"name": "Attic", "components": [{"type": "Room"}]},
  {"name": "OldMan", "components": [{"type": "EnemyNPC_AI"}]}]})";

// STEP stands between two fixed steps, so a row's own step is always miniActions[1], the index its
// expected error names.
TEST_F(DesignerChecks, ScriptStepsNameWhatIsThereAndOnlyTheScriptsOwnRooms) {
  // Stops inside the quotes of the field name; each row continues with the path of the field and
  // closes the quote itself.
  const std::string at = R"(level.json: object "Script", component "LevelEditor", field ")";
  // The last row adds one step to the two fixed ones, which makes steps 0 to 2 valid and step 3
  // the first that does not exist. The error points at actions[1] because the 0 before it is fine.
  const Expected cases[] = {
      {"a script in order", {}, {}},
      {"a null in a step's list",
       {{"STEP", R"({"activeObjects": {"obj": ["Script/RoomB/Mark", null]}},)"}},
       {at + R"(gameplay.miniActions[1].activeObjects.obj[1]": names nothing (null))"}},
      {"a null among a resident's new routine",
       {{"STEP", R"({"aiAction": {"ai": "OldMan", "newActions": [null]}},)"}},
       {at + R"(gameplay.miniActions[1].aiAction.newActions[0]": names nothing (null))"}},
      {"a null room in the level data", {{"LEVEL", R"({"room": null})"}}, {at + R"(levelData.level[0].room": names nothing)"}},
      {"a room to open outside the script's object",
       {{"STEP", R"({"enableSomeRooms": {"roomsToEnable": ["Attic"]}},)"}},
       {at + R"(gameplay.miniActions[1].enableSomeRooms.roomsToEnable[0]": the room "Attic" is not under the script's object "Script", so the step cannot open it)"}},
      {"a room to close outside the script's object",
       {{"LEVEL", R"({"room": "Attic"})"}},
       {at + R"(levelData.level[0].room": the room "Attic" is not under the script's object "Script", so the level cannot close it)"}},
      {"a room to close named by one outside that shares its name with one under the script",
       {{"LEVEL", R"({"room": "Attic"})"}, {"MORE", R"(, {"name": "Attic", "components": [{"type": "Room"}]})"}},
       {}},
      {"a teleport without its point",
       {{"STEP", R"({"teleportPlayerToAnotherRoom": {"room": "Script/RoomB"}},)"}},
       {at + R"(gameplay.miniActions[1].teleportPlayerToAnotherRoom": "room" is given but "point" is not)"}},
      {"a move without where to",
       {{"STEP", R"({"changeObjectPositions": {"objs": [{"from": "OldMan"}]}},)"}},
       {at + R"(gameplay.miniActions[1].changeObjectPositions.objs[0]": "from" is given but "to" is not)"}},
      {"an anger count without its count",
       {{"STEP", R"({"aiAngerCount": {"ai": "OldMan"}},)"}},
       {at + R"(gameplay.miniActions[1].aiAngerCount": "ai" is given but "requiredCount" is not)"}},
      {"a goal step list naming a step past the end",
       {{"STEP", R"({"actions": [0, 3]},)"}},
       {at + R"(gameplay.miniActions[1].actions[1]": step 3 does not exist (the script has 3 steps))"}},
  };
  for (const Expected& c : cases) {
    std::string text = kScript;
    for (const auto& [token, by] : c.changes) text = with(text, token, by);
    // STEP and MORE default to nothing, so a row's text for them must bring its own comma: behind
    // the step for STEP, in front of the object for MORE.
    text = with(with(with(text, "LEVEL", R"({"room": "Script/RoomB"})"), "STEP", ""), "MORE", "");
    expectErrors(c, scriptErrors("level.json", build(text, "level.json").roots));
  }
}

// The menu's goals for GOALS; level 1 (build index 2) has a script of two steps, level 2 a
// scene without one, and the build list ends there.
const std::string kMenu = R"({"format": 1, "objects": [
  {"name": "Goals", "components": [{"type": "Goals", "fields": {"levels": [GOALS]}}]}]})";
// Two empty steps are enough, as the goals refer to steps by index: 0 and 1 exist, 2 is the first
// past the end.
const std::string kLevel1 = R"({"format": 1, "objects": [
  {"name": "Script", "components": [{"type": "LevelEditor", "fields": {"gameplay": {"miniActions": [{}, {}]}}}]}]})";
const std::string kLevel2 = R"({"format": 1, "objects": [{"name": "Empty"}]})";

// Entry n of the goals belongs to level n + 1, whose scene has build index n + 2. Entry 2 is
// therefore level 3 and needs scene 4, while the list built here ends at 3.
TEST_F(DesignerChecks, EveryGoalIsTiedToAStepItsLevelHas) {
  const std::string at = R"(menu.json: object "Goals", component "Goals", field "levels[)";
  // A valid entry for level 1, put in front where a row is about a later level, so that the later
  // entries land at their right index.
  const std::string level1 = R"({"levelNumber": 1, "text": ["Go", "Break"], "ru": ["Иди", "Разбей"], "actionID": [0, 1]})";
  // Rows that leave out "ru" altogether expect no error for it; only a list shorter than the goals
  // is reported.
  const Expected cases[] = {
      {"goals in order", {{"GOALS", level1}}, {}},
      {"a goal tied to a step past the script's end",
       {{"GOALS", R"({"levelNumber": 1, "text": ["Go", "Break"], "actionID": [0, 2]})"}},
       {at + R"(0].actionID[1]": step 2 does not exist: the script of "Level1" (level1.json) has 2 steps)"}},
      {"a goal without its step",
       {{"GOALS", R"({"levelNumber": 1, "text": ["Go", "Break"], "actionID": [0]})"}},
       {at + R"(0].actionID": 2 goal texts but 1 steps)"}},
      {"a Russian line missing",
       {{"GOALS", R"({"levelNumber": 1, "text": ["Go", "Break"], "ru": ["Иди"], "actionID": [0, 1]})"}},
       {at + R"(0].ru": 1 Russian lines for 2 goals)"}},
      {"a level number that is not its place",
       {{"GOALS", R"({"levelNumber": 2, "text": ["Go"], "actionID": [0]})"}},
       {at + R"(0].levelNumber": is 2, but entry 0 holds the goals of level 1)"}},
      {"goals of a placeholder level, whose scene has no script yet",
       {{"GOALS", level1 + R"(, {"levelNumber": 2, "text": ["Go"], "actionID": [0]})"}},
       {}},
      {"goals for a level the build list does not have",
       {{"GOALS", level1 + R"(, {"levelNumber": 2, "text": ["Go"], "actionID": [0]}, {"levelNumber": 3, "text": ["Go"], "actionID": [0]})"}},
       {at + R"(2]": level 3 has no scene in the build list (it would be scene 4))"}},
  };
  // The two levels are built once, before any menu, so they stay at scenes[0] and scenes[1] for
  // all rows.
  build(kLevel1, "level1.json", "Level1", 2);
  build(kLevel2, "level2.json", "Level2", 3);
  for (const Expected& c : cases) {
    std::string text = kMenu;
    for (const auto& [token, by] : c.changes) text = with(text, token, by);
    // The list is put together anew for each row because scenes also keeps the menus of earlier
    // rows. Braces evaluate from left to right, so both levels are copied before build() adds to
    // scenes and may move them.
    std::vector<CheckedScene> all = {scenes[0], scenes[1], build(text, "menu.json", "MenuScene", 0)};
    expectErrors(c, goalErrors(all));
  }
}

}  // namespace
}  // namespace qp::game::test
