// The desktop settings file: what it keeps, how a damaged one is reported and set aside, and
// where it lives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <SDL_gamecontroller.h>

#include "app/DesktopSettings.h"

namespace qp::app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Checks settings as they go from struct to text and back: first in memory with settingsText and
// parseSettings, then on disk with saveSettings and loadSettings, and last the key binding rules
// underneath. changedEverywhere supplies the same altered settings to both round trips, so a value
// lost on the way shows as an inequality. The parser gives either complete settings or an error
// text. The loader still gives usable settings when the file is missing or damaged, and lists what
// went wrong beside them. The file tests share a fixture that gives each test its own folder.
DesktopSettings changedEverywhere() {
  DesktopSettings s;
  s.windowWidth = 1920;
  s.windowHeight = 1080;
  s.fullscreen = true;
  s.vsync = false;
  s.frameRateCap = 144;
  s.language = "ru";
  // Slot 0 is replaced and slot 1 is left alone, so the paw goes from Space and E to J and E.
  s.keys.bind(KeyAction::Paw, 0, SDLK_j);           // Space is now no action's
  s.keys.bind(KeyAction::Back, 1, SDLK_BACKSPACE);  // a second key for back
  s.keys.bind(KeyAction::Up, 1, SDLK_KP_8);         // taken from W's place
  s.pad.bind(PadAction::Paw, 1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  s.pad.bind(PadAction::Inventory, 0, SDL_CONTROLLER_BUTTON_START);  // taken from "back"
  return s;
}

TEST(DesktopSettings, EverySettingSurvivesTheFile) {
  const DesktopSettings s = changedEverywhere();
  std::string error;
  const std::optional<DesktopSettings> back = parseSettings(settingsText(s), error);
  ASSERT_TRUE(back) << error;
  // Equality alone would also pass if bind had stored the wrong thing, since both sides would hold
  // it. The lists below therefore spell out the expected keys and buttons.
  EXPECT_EQ(*back, s);
  EXPECT_EQ(back->keys.keys(KeyAction::Paw), (std::vector<SDL_Keycode>{SDLK_j, SDLK_e}));
  EXPECT_EQ(back->keys.keys(KeyAction::Up), (std::vector<SDL_Keycode>{SDLK_UP, SDLK_KP_8}));
  EXPECT_EQ(back->pad.buttons(PadAction::Paw), (std::vector<int>{SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}));
  // Back had B and Start; binding Start to the inventory took it away, and the file must not bring
  // it back.
  EXPECT_EQ(back->pad.buttons(PadAction::Back), (std::vector<int>{SDL_CONTROLLER_BUTTON_B}));

  // The defaults too, and a file that names nothing gives them.
  ASSERT_TRUE(parseSettings(settingsText(DesktopSettings{}), error)) << error;
  // An empty object is valid and changes nothing, while an empty text is an error, as the table of
  // wrong files below shows.
  EXPECT_EQ(*parseSettings("{}", error), DesktopSettings{});
}

TEST(DesktopSettings, AFileMayLeaveOutWhatItDoesNotChange) {
  std::string error;
  const auto s = parseSettings(R"({"window": {"fullscreen": true}, "keys": {"paw": ["W"]}})", error);
  ASSERT_TRUE(s) << error;
  EXPECT_TRUE(s->fullscreen);
  // Naming one member of "window" does not reset the others or make them required.
  EXPECT_EQ(s->windowWidth, 1280);
  EXPECT_TRUE(s->vsync);
  // A list in the file replaces all of the action's default keys, so E does not stay in the second
  // place.
  EXPECT_EQ(s->keys.keys(KeyAction::Paw), (std::vector<SDL_Keycode>{SDLK_w}));
  // W went to the paw, so "up" keeps only its other default key.
  EXPECT_EQ(s->keys.keys(KeyAction::Up), (std::vector<SDL_Keycode>{SDLK_UP}));
  EXPECT_EQ(s->keys.keys(KeyAction::Left), KeyBindings::defaults().keys(KeyAction::Left));
}

TEST(DesktopSettings, WhatIsWrongIsNamedWithItsPlace) {
  // Each pair is a file's text and a part its error must contain. Places are dotted paths with
  // list indexes from 0, so "keys.paw[1]" is the paw's second key. A key listed under two actions
  // in one file is an error, whereas taking a key from another action's defaults, as W above, is
  // allowed.
  const std::pair<const char*, const char*> cases[] = {
      {"{\n  \"vsync\": tru\n}", "line 2, column "},
      {"", "line 1, column 1: not JSON"},
      {"[1, 2]", "expected an object of settings, found array"},
      {R"({"format": 2})", "\"format\": 2 is not a format this version reads"},
      {R"({"window": {"width": "wide"}})", "\"window.width\": expected a whole number from 320 to 16384, found \"wide\""},
      {R"({"window": {"height": 100}})", "\"window.height\": expected a whole number from 180 to 16384, found 100"},
      {R"({"window": {"width": 800.5}})", "\"window.width\": expected a whole number"},
      {R"({"window": {"colour": 1}})", "\"window.colour\": not a setting this version knows"},
      {R"({"window": true})", "\"window\": expected an object"},
      {R"({"vsync": "yes"})", "\"vsync\": expected true or false, found \"yes\""},
      {R"({"frameRateCap": 5})", "\"frameRateCap\": expected a whole number from 15 to 1000, found 5"},
      {R"({"language": "de"})", "\"language\": expected \"ru\", \"en\" or \"\" (the system's), found \"de\""},
      {R"({"keys": {"jump": ["Space"]}})", "\"keys.jump\": not an action"},
      {R"({"keys": {"paw": "Space"}})", "\"keys.paw\": expected a list of at most 2 key names"},
      {R"({"keys": {"paw": ["Space", "E", "Q"]}})", "\"keys.paw\": expected a list of at most 2 key names"},
      {R"({"keys": {"paw": ["Spacebar"]}})", "\"keys.paw[0]\": \"Spacebar\" is not a key name"},
      {R"({"keys": {"paw": ["E", 7]}})", "\"keys.paw[1]\": 7 is not a key name"},
      {R"({"keys": {"paw": ["F11"]}})", "\"keys.paw[0]\": \"F11\" is kept for the game's own use"},
      {R"({"keys": {"paw": ["Return"]}})", "\"keys.paw[0]\": \"Return\" is kept for the game's own use"},
      {R"({"keys": {"back": ["Q"], "paw": ["E", "Q"]}})", "\"keys.paw[1]\": \"Q\" is bound to another action too"},
      {R"({"pad": {"jump": ["a"]}})", "\"pad.jump\": not an action of the pad"},
      {R"({"pad": {"paw": ["a", "x", "y"]}})", "\"pad.paw\": expected a list of at most 2 button names"},
      {R"({"pad": {"paw": ["triangle"]}})", "\"pad.paw[0]\": \"triangle\" is not a button name"},
      {R"({"pad": {"paw": ["dpleft"]}})", "\"pad.paw[0]\": \"dpleft\" always steers or is the system's"},
      {R"({"pad": {"back": ["x"], "paw": ["a", "x"]}})", "\"pad.paw[1]\": \"x\" is bound to another action too"},
      {R"({"vsinc": false})", "\"vsinc\": not a setting this version knows"},
  };
  for (const auto& [text, message] : cases) {
    // Declared inside the loop so that a message left by an earlier case cannot satisfy this one.
    std::string error;
    // One wrong entry rejects the whole text; no partly read settings come back.
    EXPECT_FALSE(parseSettings(text, error)) << text;
    EXPECT_THAT(error, HasSubstr(message)) << text;
  }
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests do not see each other's files. The folder is
    // cleared first in case an earlier run stopped before TearDown.
    dir = fs::path(::testing::TempDir()) / ("qp-settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    // Only the path is made here. The folder itself stays absent until write() or saveSettings
    // creates it, which the missing file and first save tests depend on.
    file = settingsFileIn((dir / "quietpaws").string());
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& text) {
    fs::create_directories(fs::path(file).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on file before a
    // test loads it.
    std::ofstream(file) << text;
  }
  // Sorted because directory iteration has no set order. The folder must exist, or the iterator
  // throws.
  std::vector<std::string> folder() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(file).parent_path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir;
  std::string file;
};

TEST_F(SettingsFile, NoFileYetGivesTheDefaultsQuietly) {
  const LoadedSettings loaded = loadSettings(file);
  EXPECT_EQ(loaded.settings, DesktopSettings{});
  EXPECT_TRUE(loaded.problems.empty());
  // A missing file leaves saving allowed, just as one that was set aside does.
  EXPECT_TRUE(loaded.mayWrite);
}

TEST_F(SettingsFile, SavedSettingsAreReadBackAndNoTemporaryFileStays) {
  std::string error;
  ASSERT_TRUE(saveSettings(file, changedEverywhere(), error)) << error;  // the folder is made too
  const LoadedSettings loaded = loadSettings(file);
  EXPECT_EQ(loaded.settings, changedEverywhere());
  EXPECT_TRUE(loaded.problems.empty());
  // The whole listing is compared, so a leftover file of any name fails the test.
  EXPECT_EQ(folder(), (std::vector<std::string>{"settings.json"}));
  // A second save replaces the first.
  ASSERT_TRUE(saveSettings(file, DesktopSettings{}, error)) << error;
  EXPECT_EQ(loadSettings(file).settings, DesktopSettings{});
  EXPECT_EQ(folder(), (std::vector<std::string>{"settings.json"}));
}

TEST_F(SettingsFile, ADamagedFileIsReportedSetAsideAndTheDefaultsUsed) {
  const std::string damaged = "{\"window\": {\"width\": 1920, \"height\": ";
  write(damaged);
  const LoadedSettings loaded = loadSettings(file);
  // The width of 1920 is readable before the text breaks off, but nothing is salvaged from a
  // damaged file.
  EXPECT_EQ(loaded.settings, DesktopSettings{});
  ASSERT_EQ(loaded.problems.size(), 1u);
  EXPECT_THAT(loaded.problems[0], HasSubstr("the settings file " + file + " is damaged: line 1, column"));
  EXPECT_THAT(loaded.problems[0], HasSubstr("it was set aside as " + file + ".damaged-"));
  EXPECT_TRUE(loaded.mayWrite);
  // The damaged text is kept whole under its new name; the real name is free for a fresh file.
  const std::vector<std::string> names = folder();
  // A single entry shows that the file was renamed, not copied.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_THAT(names[0], ::testing::StartsWith("settings.json.damaged-"));
  EXPECT_EQ(read(fs::path(file).parent_path() / names[0]), damaged);

  // A second damaged file the same second gets a name of its own.
  write("nonsense");
  EXPECT_EQ(loadSettings(file).problems.size(), 1u);
  // Both damaged files remain, and loading wrote no new settings.json.
  EXPECT_EQ(folder().size(), 2u);
}

// Both variables are passed as arguments, so the test need not touch the real environment. With
// neither set there is no folder, and the result is empty.
TEST(DesktopSettings, TheFolderFollowsTheXdgRules) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string dir;
  };
  const Case cases[] = {
      {"/x/config", "/home/p", "/x/config/quietpaws"},
      {nullptr, "/home/p", "/home/p/.config/quietpaws"},
      {"", "/home/p", "/home/p/.config/quietpaws"},
      {"relative/config", "/home/p", "/home/p/.config/quietpaws"},  // a relative one is ignored
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(defaultConfigDir("quietpaws", c.xdg, c.home), c.dir) << (c.xdg ? c.xdg : "(unset)");
  EXPECT_EQ(settingsFileIn("/x/config/quietpaws"), "/x/config/quietpaws/settings.json");
}

TEST(KeyBindings, AKeyDoesOneThingAndTheGamesOwnKeysCannotBeTaken) {
  KeyBindings b = KeyBindings::defaults();
  EXPECT_EQ(b.actionOf(SDLK_a), KeyAction::Left);
  // Slot 1 held E, so this one call changes two actions: the paw loses E and "left" loses A.
  ASSERT_TRUE(b.bind(KeyAction::Paw, 1, SDLK_a));  // A leaves "left" for the paw
  EXPECT_EQ(b.actionOf(SDLK_a), KeyAction::Paw);
  EXPECT_EQ(b.keys(KeyAction::Left), (std::vector<SDL_Keycode>{SDLK_LEFT}));
  EXPECT_EQ(b.keys(KeyAction::Paw), (std::vector<SDL_Keycode>{SDLK_SPACE, SDLK_a}));
  EXPECT_FALSE(b.actionOf(SDLK_e));  // the paw's E was replaced

  // A refused bind must leave everything as it was, including the key already in the slot.
  const KeyBindings before = b;
  // SDLK_UNKNOWN is also what keyNamed gives for an unknown name, so a failed lookup cannot end up
  // bound.
  for (SDL_Keycode reserved : {SDLK_F1, SDLK_F11, SDLK_F12, SDLK_RETURN, SDLK_KP_ENTER, SDLK_UNKNOWN})
    EXPECT_FALSE(b.bind(KeyAction::Back, 0, reserved)) << SDL_GetKeyName(reserved);
  // Slots are 0 and 1; Q itself would be allowed, so only the slot number is refused here.
  EXPECT_FALSE(b.bind(KeyAction::Back, 2, SDLK_q));  // two keys an action
  EXPECT_EQ(b, before);

  b.unbind(KeyAction::Paw, 0);
  // An emptied first slot leaves no gap in the list: the key from slot 1 is all that is returned.
  EXPECT_EQ(b.keys(KeyAction::Paw), (std::vector<SDL_Keycode>{SDLK_a}));
  // Key names go both ways without a display.
  for (SDL_Keycode k : {SDLK_LEFT, SDLK_a, SDLK_SPACE, SDLK_ESCAPE, SDLK_KP_8, SDLK_BACKSPACE})
    EXPECT_EQ(keyNamed(keyName(k)), k) << keyName(k);
  EXPECT_EQ(keyNamed("No such key"), SDLK_UNKNOWN);
}

}  // namespace
}  // namespace qp::app
