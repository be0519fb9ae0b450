/*
 * Builds a menu scene, sixteen small level scenes and the build list naming them as JSON text, and
 * writes them to a temporary folder for the game tests. Small string helpers return JSON
 * fragments, which buildMenuScene joins into one document; menuSceneText keeps that text, and
 * contentFolder writes the files on its first call and then returns the same path. goalCount and
 * goalText supply the goals in the scene and are exported too, so tests can compute the expected
 * texts. A GoogleTest environment removes the folder when the run ends.
 */
#include "menu_scene.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace qp::game::test {

namespace {

namespace fs = std::filesystem;

// Returns the array for the Goals component, one record per level. For n = 1 goalCount gives 2, so
// the record has levelNumber 101, the texts "Level 2, goal 1" and "Level 2, goal 2", and action
// IDs 0 and 1. The count of 16 has to agree with the number of level scenes contentFolder writes.
std::string goalsLevelsJson() {
  std::string s = "[";
  for (int n = 0; n < 16; ++n) {
    s += n ? "," : "";
    // levelNumber is deliberately not n + 1: the checklist goes by position.
    s += "{\"levelNumber\": " + std::to_string(100 + n) + ", \"text\": [";
    // The separator also carries the opening quote, and the closing one follows the text. Nothing
    // is escaped, so goalText must not return quotes or backslashes.
    for (int k = 1; k <= goalCount(n); ++k) s += (k > 1 ? ", \"" : "\"") + goalText(n, k) + "\"";
    s += "], \"actionID\": [";
    // Goals are counted from 1 but action IDs from 0, hence k - 1.
    for (int k = 1; k <= goalCount(n); ++k) s += (k > 1 ? ", " : "") + std::to_string(k - 1);
    s += "]}";
  }
  return s + "]";
}

// The argument is pasted in as raw JSON: "0" becomes the number 0, and a string would have to
// bring its own quotes. An empty argument leaves the key out altogether.
std::string button(const std::string& name, const std::string& component, const std::string& method,
                   const std::string& argument = "") {
  // The click target is the scene object that carries the component, so this choice must follow
  // the layout in buildMenuScene. CoreController falls through to "GameController"; a component
  // placed on another object needs its own branch here.
  std::string target = component == "UIController" ? "Canvas" : (component == "VolumeSystem" ? "Audio" : "GameController");
  return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"}, {"type": "Button", "fields": {"onClick": [{"target": ")" +
         target + R"(", "component": ")" + component + R"(", "method": ")" + method + "\"" +
         (argument.empty() ? "" : ", \"argument\": " + argument) + "}]}}]}";
}

// The same slider name is used under both StartMenu and PauseMenu; SyncVolume tells them apart by
// their full paths.
std::string slider(const std::string& name) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"}, {"type": "Slider"}]})";
}

// An element with nothing but a RectTransform, for places where only the object's existence and
// active flag are set up. Pass false for screens that must start hidden.
std::string plain(const std::string& name, bool active = true) {
  return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
         R"(, "components": [{"type": "RectTransform"}]})";
}

// The name "Goal" plus i is half of a contract: buildMenuScene writes the same names into the
// toggle paths.
std::string goalRow(int i) {
  return R"({"name": "Goal)" + std::to_string(i) +
         R"(", "components": [{"type": "RectTransform"}, {"type": "Toggle"}], "children": [{"name": "Label", "components": [{"type": "Text"}]}]})";
}

// Five rows are made while goalCount never exceeds 4, so every level leaves at least one row
// without a goal.
std::string buildMenuScene() {
  std::string goalRows;
  for (int i = 0; i < 5; ++i) goalRows += (i ? "," : "") + goalRow(i);
  std::string toggles;
  // The std::string wrapper is needed because two plain literals cannot be joined with +. For i =
  // 1 this appends a comma and "Canvas/Gameplay/Goals/Goal1".
  for (int i = 0; i < 5; ++i) toggles += (i ? ", " : "") + std::string("\"Canvas/Gameplay/Goals/Goal") + std::to_string(i) + "\"";

  // Fields refer to objects by full path from the root, so renaming or moving an object means
  // changing each path that mentions it. Of the menu screens only StartMenu begins active. The
  // level buttons pass zero-based indices: Level1 sends 0 and Level4 sends 3. "Key" appears twice
  // in spriteInventory with different sprites, so dropping either entry changes the data.
  return R"({
  "format": 1,
  "templates": {
    "Slot": {"name": "Slot", "components": [{"type": "RectTransform"}, {"type": "Image"},
             {"type": "UI_InventoryElement", "fields": {"image": "."}}]}
  },
  "objects": [
    {"name": "GameController", "components": [
      {"type": "AudioSource"},
      {"type": "SaveSystem"},
      {"type": "CoreController", "fields": {"NoviceGuidanceInterface": "Canvas/Guidance", "menuMusic": "MenuMusic",
                                            "newLevel": "sounds/new_level.wav"}},
      {"type": "InventorySystem", "fields": {"ui_inventory_Prefab": "Slot"}}
    ]},
    {"name": "MenuMusic", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/menu.ogg", "loop": true,
                                                                             "playOnAwake": true}},
                                          {"type": "DontStopVolume"}]},
    {"name": "Countdown", "components": [{"type": "TimerTillLose", "fields": {"timerText": "Canvas/Gameplay/Timer"}}]},
    {"name": "Audio", "components": [
      {"type": "VolumeSystem"},
      {"type": "SyncVolume", "fields": {"slidersall": ["Canvas/StartMenu/AllSlider", "Canvas/PauseMenu/AllSlider"],
                                        "slidersmusic": ["Canvas/StartMenu/MusicSlider", "Canvas/PauseMenu/MusicSlider"]}}
    ]},
    {"name": "Canvas", "components": [
      {"type": "Canvas"},
      {"type": "UIController", "fields": {
        "startMenu": "Canvas/StartMenu", "levelSelectorMenu": "Canvas/LevelSelector",
        "androidBackToGameButton": "Canvas/BackToGame", "gameplayMenu": "Canvas/Gameplay",
        "componentRequired": "Canvas/RequiredWindow", "pressAction": "Canvas/PressWindow",
        "progressAction": "Canvas/ProgressWindow", "freeCameraWindow": "Canvas/FreeCameraWindow",
        "loseMenuTimeIsOver": "Canvas/LoseTimeOver", "loseMenu": "Canvas/Lose", "winMenu": "Canvas/Win",
        "inventoryContent": "Canvas/Gameplay/InventoryContent", "firstHidden": "Canvas/Gameplay/InventoryContent/FirstHidden",
        "pauseMenu": "Canvas/PauseMenu", "promptMenu": "Canvas/Prompt",
        "spriteInventory": [{"name": "Key", "sprite": "ui/key.svg"}, {"name": "Fish", "sprite": "ui/fish.svg"},
                            {"name": "Key", "sprite": "ui/key_second.svg"}],
        "secondLevelButton": "Canvas/Win/NextLevel", "loseMenuAd": "Canvas/LoseAd",
        "AdBtn": "Canvas/LoseAd/AdBtn", "AdHomeBtn": "Canvas/LoseAd/AdHomeBtn", "AdRestartBtn": "Canvas/LoseAd/AdRestartBtn",
        "AdCountDownBtn": "Canvas/LoseAd/AdCountDownBtn", "AdGameOver": "Canvas/LoseAd/AdGameOver",
        "AdTips": "Canvas/LoseAd/AdTips", "NoviceGuidanceInterface": "Canvas/Guidance"}},
      {"type": "Goals", "fields": {"toggles": [)" + toggles + R"(], "levels": )" + goalsLevelsJson() + R"(}}
    ], "children": [
      {"name": "StartMenu", "components": [{"type": "RectTransform"}], "children": [
        {"name": "Toggle", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [12, 34]}},
                                          {"type": "Toggle"}]},
        )" + button("NewGame", "CoreController", "LevelMenu") + "," +
         button("Exit", "CoreController", "Exit") + "," + slider("AllSlider") + "," + slider("MusicSlider") + R"(
      ]},
      {"name": "LevelSelector", "active": false, "components": [{"type": "RectTransform"}], "children": [
        )" + button("Level1", "CoreController", "StartGame", "0") + "," +
         button("Level4", "CoreController", "StartGame", "3") + "," + button("Back", "CoreController", "StartMenu") + R"(
      ]},
      )" + plain("BackToGame", false) + R"(,
      {"name": "Gameplay", "active": false, "components": [{"type": "RectTransform"}], "children": [
        {"name": "Paw", "components": [{"type": "RectTransform"},
                                       {"type": "PawButton", "fields": {"joystick": "Canvas/Gameplay/Joystick",
                                                                        "angerPaw": "Canvas/Gameplay/Paw/Anger"}}],
         "children": [)" + plain("Anger", false) + R"(]},
        {"name": "Joystick", "components": [{"type": "RectTransform"}, {"type": "Joystick", "fields": {"horizontalAxis": "Horizontal", "verticalAxis": "Vertical"}}],
         "children": [)" + plain("Handle") + R"(]},
        {"name": "Goals", "components": [{"type": "RectTransform"}], "children": [)" + goalRows + R"(]},
        {"name": "Timer", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "0:00"}}]},
        {"name": "InventoryContent", "components": [{"type": "RectTransform"}], "children": [)" + plain("FirstHidden") + R"(]}
      ]},
      {"name": "PressWindow", "active": false, "components": [{"type": "RectTransform"}, {"type": "WindowUI"}]},
      {"name": "ProgressWindow", "active": false,
       "components": [{"type": "RectTransform"}, {"type": "FillUpWindowUI", "fields": {"slider": "Canvas/ProgressWindow/Fill"}}],
       "children": [{"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"type": "Filled"}}]}]},
      {"name": "RequiredWindow", "active": false,
       "components": [{"type": "RectTransform"}, {"type": "ComponentRequiredWindow", "fields": {"avatar": "Canvas/RequiredWindow/Avatar"}}],
       "children": [{"name": "Avatar", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"sprite": "ui/none.svg"}}]}]},
      )" + plain("FreeCameraWindow", false) + "," + plain("LoseTimeOver", false) + "," + plain("Lose", false) + R"(,
      {"name": "Win", "active": false, "components": [{"type": "RectTransform"}], "children": [
        )" + button("NextLevel", "CoreController", "LoadNextLevel") + "," +
         button("Levels", "CoreController", "BackToLevelSelector") + R"(
      ]},
      {"name": "PauseMenu", "active": false, "components": [{"type": "RectTransform"}], "children": [
        )" + button("Restart", "CoreController", "RestartGame") + "," + button("Levels", "CoreController", "BackToLevelSelector") +
         "," + button("Home", "CoreController", "BackToMainScreen") + "," + button("Resume", "CoreController", "PauseControl") +
         "," + slider("AllSlider") + "," + slider("MusicSlider") + R"(
      ]},
      )" + plain("Prompt", false) + R"(,
      {"name": "LoseAd", "active": false, "components": [{"type": "RectTransform"}], "children": [
        )" + plain("AdBtn") + "," + plain("AdHomeBtn") + "," + plain("AdRestartBtn") + "," + plain("AdCountDownBtn") + "," +
         plain("AdGameOver") + "," + plain("AdTips") + R"(
      ]},
      {"name": "Guidance", "active": false, "components": [{"type": "RectTransform"}], "children": [
        )" + button("Close", "UIController", "ExitNoviceGuidanceInterface") + R"(
      ]}
    ]}
  ]
})";
}

// The root's number is the zero-based index, whereas goal texts count levels from 1: "Level0" goes
// with "Level 1, goal 1".
std::string levelScene(int n) {
  return R"({"format": 1, "objects": [{"name": "Level)" + std::to_string(n) +
         R"(", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/step.wav"}}],
    "children": [{"name": "Radio", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/radio.ogg", "loop": true, "playOnAwake": true}}]}]}]})";
}

// An output stream does not create missing directories, so the parents come first. The temporary
// stream closes at the end of the statement, which puts the text on disk before the next step.
void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// Removes the content folder when the test program ends.
class ContentFolderCleanup : public ::testing::Environment {
 public:
  // Runs once after all tests. If none of them asked for the folder, the call to contentFolder
  // creates it just before it is removed.
  void TearDown() override {
    // The error_code overload reports a failed removal here instead of throwing, so leftover files
    // do not fail the run.
    std::error_code ec;
    fs::remove_all(contentFolder(), ec);
  }
};
// Registration happens during static initialization because environments must be known before the
// tests start. GoogleTest takes ownership of the object, so it must not be deleted here; the
// variable exists only to run the call.
[[maybe_unused]] ::testing::Environment* const kCleanup = ::testing::AddGlobalTestEnvironment(new ContentFolderCleanup);

}  // namespace

// Cycles through 1, 2, 3, 4 as the index grows: index 3 has four goals and index 4 has one again.
// Expects a non-negative index.
int goalCount(int levelIndex) { return 1 + levelIndex % 4; }
std::string goalText(int levelIndex, int goal) {
  return "Level " + std::to_string(levelIndex + 1) + ", goal " + std::to_string(goal);
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const std::string& menuSceneText() {
  static const std::string text = buildMenuScene();
  return text;
}

// The lambda runs only on the first call. Later calls do not rewrite anything, so a test that
// edits a file here changes it for the tests after it in the same process.
const std::string& contentFolder() {
  static const std::string dir = [] {
    // The process id keeps test programs running at the same time out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("qp_game_tests_" + std::to_string(::getpid()));
    // The array and object stay open here and are closed when build.json is written. Position in
    // the list is the build index, so Level3 lands at 5, and an entry inserted earlier would shift
    // every level.
    std::string build = R"({"format": 1, "scenes": [{"name": "Black", "file": "scenes/black.json"},
                                                  {"name": "MenuScene", "file": "scenes/menu.json"})";
    for (int n = 0; n < 16; ++n) {
      build += ", {\"name\": \"Level" + std::to_string(n) + "\", \"file\": \"scenes/level" + std::to_string(n) + ".json\"}";
      writeFile(root / "scenes" / ("level" + std::to_string(n) + ".json"), levelScene(n));
    }
    writeFile(root / "build.json", build + "]}");
    writeFile(root / "scenes" / "black.json", R"({"format": 1, "objects": []})");
    // The file gets the same text menuSceneText returns, so both ways of loading the menu give one
    // scene. These writes also create the root folder, which the copy below needs because it does
    // not create missing parents.
    writeFile(root / "scenes" / "menu.json", menuSceneText());
    // The game's animator controllers, so that the cat and the residents play their real states.
    fs::copy(fs::path(QP_GAME_CONTENT_DIR) / "anim", root / "anim", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return root.string();
  }();
  return dir;
}

}  // namespace qp::game::test
