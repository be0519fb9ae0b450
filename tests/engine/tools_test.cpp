// The tools of the headless binary: the content checker and where data and content are found.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/TemplateRef.h"
#include "engine/startup/ContentChecker.h"
#include "engine/startup/DataPaths.h"

namespace qp {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A component with one whole-number field and one object reference, so scene files can give the
// checker both a value of the wrong type and a path that leads nowhere.
class ContentTestLamp : public Component {
 public:
  int brightness = 1;
  Ref<SceneObject> switchObject;
};

// The global registry outlives each test while SetUp runs before every one, so the static flag
// lets only the first call in the process register the type.
void registerLamp() {
  static bool done = false;
  if (done) return;
  done = true;
  Registry::global()
      .component<ContentTestLamp>("ContentTestLamp")
      .field("brightness", &ContentTestLamp::brightness)
      .field("switch", &ContentTestLamp::switchObject);
}

class ContentTestShelf : public Component {
 public:
  TemplateRef spare;
};

// Registers ContentTestShelf, whose field holds a template reference. SetUp does not call this, so
// a test that puts the type in a scene must call it before checkContent.
void registerLampPrefab() {
  static bool done = false;
  if (done) return;
  done = true;
  Registry::global().component<ContentTestShelf>("ContentTestShelf").field("spare", &ContentTestShelf::spare);
}

// Puts all messages into one text, each ended by a newline, so a test can look for a substring
// without depending on the order in which errors are reported.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// Builds a small, valid content folder on disk for each test. A test then breaks or adds files
// through write and runs checkContent on the folder, so the errors it sees come from its own
// changes.
class ContentCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerLamp();
    // The folder carries the running test's name, so tests of this fixture don't share files. It
    // is removed before it is filled because a run that was cut short may have left old files
    // there.
    dir = fs::path(::testing::TempDir()) /
          ("qp_content_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes" / "rooms");
    fs::create_directories(dir / "templates");
    write("build.json", R"({"format": 1, "scenes": [{"name": "Hall", "file": "scenes/Hall.json"}]})");
    write("templates/Lamp.json", R"({"format": 1, "object": {"name": "Lamp",
      "components": [{"type": "ContentTestLamp", "fields": {"brightness": 2}}]}})");
    // The leading // line is part of the test: the clean folder must pass with it. The Lamp object
    // takes its components from the template, sets brightness 5 over the template's 2, and names
    // its switch by the full path from the root object.
    write("scenes/Hall.json", R"(// the hall
      {"format": 1, "objects": [
        {"name": "Hall", "children": [
          {"name": "Switch"},
          {"template": "Lamp", "name": "Lamp", "components": [{"type": "ContentTestLamp",
            "fields": {"brightness": 5, "switch": "Hall/Switch"}}]}]}]})");
    // The build list does not name this scene, so it is counted only if the checker also walks the
    // folders below scenes/.
    write("scenes/rooms/Attic.json", R"({"format": 1, "objects": [{"name": "Attic"}]})");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Replaces the file if it already exists, which is how tests override what SetUp wrote. The
  // parent folder must exist, since opening the stream does not create it. The temporary stream
  // closes at the end of the statement, so the text is on disk before the checker reads it.
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }

  fs::path dir;
};

TEST_F(ContentCheckTest, CleanFolderPasses) {
  ContentCheckReport r = checkContent(dir.string());
  EXPECT_TRUE(r.ok()) << joined(r.errors);
  EXPECT_EQ(r.sceneFiles, 2);  // Hall once, though both the build list and scenes/ hold it
  EXPECT_EQ(r.templateFiles, 1);
}

TEST_F(ContentCheckTest, EveryFaultIsReportedWithFileObjectAndField) {
  // Messages count scenes from 0: the second Hall entry is scene 1 and is reported for its
  // repeated name, while Cellar is scene 2 and names a file that is never written.
  write("build.json", R"({"format": 1, "scenes": [{"name": "Hall", "file": "scenes/Hall.json"},
                                                  {"name": "Hall", "file": "scenes/rooms/Attic.json"},
                                                  {"name": "Cellar", "file": "scenes/Cellar.json"}]})");
  write("scenes/Hall.json", R"({"format": 1, "objects": [
      {"name": "Hall", "children": [
        {"template": "Lamp", "name": "Lamp", "components": [{"type": "ContentTestLamp",
          "fields": {"brightness": "dim", "switch": "Hall/Nowhere"}}]}]}]})");
  write("scenes/rooms/Attic.json", R"({"format": 1, "objects": [{"name": "Attic", "colour": "red"}]})");
  write("scenes/rooms/Broken.json", "{\"format\": 1,\n \"objects\": [");
  write("templates/Vase.json", R"({"format": 1, "object": {"name": "Vase",
      "components": [{"type": "ContentTestVase"}]}})");

  ContentCheckReport r = checkContent(dir.string());
  const std::string all = joined(r.errors);
  const std::string d = dir.string();
  const std::string expected[] = {
      d + "/build.json: scene 1 (\"Hall\"): the name is listed twice",
      d + "/build.json: scene 2 (\"Cellar\"): the file " + d + "/scenes/Cellar.json does not exist",
      d + "/scenes/Hall.json: object \"Hall/Lamp\", component \"ContentTestLamp\", field \"brightness\": "
          "expected a whole number, found \"dim\"",
      d + "/scenes/Hall.json: object \"Hall/Lamp\", component \"ContentTestLamp\", field \"switch\": "
          "no object at path \"Hall/Nowhere\"",
      d + "/scenes/rooms/Attic.json: object \"Attic\": unknown key \"colour\"",
      d + "/scenes/rooms/Broken.json: line 2",
      d + "/templates/Vase.json: object \"Vase\", component \"ContentTestVase\": unknown component type",
  };
  for (const auto& e : expected) EXPECT_THAT(all, HasSubstr(e));
  EXPECT_FALSE(r.ok());
  // Hall, Attic and Broken are counted even though each has errors; the absent Cellar is not. In
  // the same way Lamp and Vase make two templates.
  EXPECT_EQ(r.sceneFiles, 3);
  EXPECT_EQ(r.templateFiles, 2);
}

TEST_F(ContentCheckTest, MissingOrBrokenBuildListIsAnError) {
  fs::remove(dir / "build.json");
  ContentCheckReport r = checkContent(dir.string());
  EXPECT_THAT(joined(r.errors), HasSubstr("build.json: cannot be opened"));
  EXPECT_EQ(r.sceneFiles, 2);  // the scenes are checked all the same

  // The same report variable is reused from here on, so each call to checkContent must come before
  // the expectation for the file just written.
  write("build.json", R"({"scenes": [{"name": "Hall"}]})");
  r = checkContent(dir.string());
  EXPECT_THAT(joined(r.errors), HasSubstr("build.json: scene 0 needs a \"name\" and a \"file\""));

  write("build.json", R"({"scenes": []})");
  r = checkContent(dir.string());
  EXPECT_THAT(joined(r.errors), HasSubstr("build.json: needs \"format\": 1"));

  r = checkContent((dir / "nothing").string());
  EXPECT_THAT(joined(r.errors), HasSubstr("nothing: no such content folder"));
}

// The controllers under anim/, and the files that scenes name: pictures, sounds, controllers.
TEST_F(ContentCheckTest, ControllersAndTheFilesScenesNameAreChecked) {
  // The static initialiser runs once per process, even if the test is repeated. Animator,
  // SpriteRenderer and AudioSource must be registered before the check, or the scene's components
  // would be unknown types.
  static const bool engineTypes = [] {
    registerEngineComponents(Registry::global());
    return true;
  }();
  (void)engineTypes;
  fs::create_directories(dir / "anim");
  fs::create_directories(dir / "art");
  write("art/cat.svg", "<svg/>");
  // The first picture exists and the second does not, so the error must point at frames[1],
  // counted from 0.
  write("anim/Cat.json", R"({"format": 1, "states": [{"name": "Idle", "frames": ["art/cat.svg", "art/gone.svg"]}]})");
  write("anim/Empty.json", R"({"format": 1, "states": []})");
  // Yard names three files that don't exist, while Cat names two that do. Cat is there to show
  // that good references add no errors.
  write("scenes/Yard.json", R"({"format": 1, "objects": [{"name": "Yard", "components": [
      {"type": "Animator", "fields": {"controller": "anim/Nope.json"}},
      {"type": "SpriteRenderer", "fields": {"sprite": "art/nope.svg"}},
      {"type": "AudioSource", "fields": {"clip": "sounds/nope.ogg"}}]},
      {"name": "Cat", "components": [{"type": "Animator", "fields": {"controller": "anim/Cat.json"}},
                                      {"type": "SpriteRenderer", "fields": {"sprite": "art/cat.svg"}}]}]})");
  ContentCheckReport r = checkContent(dir.string());
  const std::string all = joined(r.errors);
  const std::string d = dir.string();
  const std::string expected[] = {
      d + "/anim/Cat.json: states[0].frames[1]: no picture at " + d + "/art/gone.svg",
      d + "/anim/Empty.json: states: a controller needs at least one state",
      d + "/scenes/Yard.json: object \"Yard\", component \"Animator\", field \"controller\": no animator controller at " +
          d + "/anim/Nope.json",
      d + "/scenes/Yard.json: object \"Yard\", component \"SpriteRenderer\", field \"sprite\": no picture at " + d +
          "/art/nope.svg",
      d + "/scenes/Yard.json: object \"Yard\", component \"AudioSource\", field \"clip\": no sound at " + d +
          "/sounds/nope.ogg",
  };
  for (const auto& e : expected) EXPECT_THAT(all, HasSubstr(e));
  // The exact count catches extra messages that the substring checks would let through: one from
  // each controller file and three from Yard make five.
  EXPECT_EQ(r.errors.size(), std::size(expected)) << all;
  EXPECT_EQ(r.controllerFiles, 2);
}

// Formats are whole numbers compared as written, in every kind of file; template files have one.
TEST_F(ContentCheckTest, FormatsAreCheckedInEveryFileAndNeverCutToAnInt) {
  fs::create_directories(dir / "anim");
  // 4294967297 is 2^32 + 1, so cutting it to 32 bits would leave 1, the supported format, and the
  // file would wrongly pass.
  write("build.json", R"({"format": 4294967297, "scenes": [{"name": "Hall", "file": "scenes/Hall.json"}]})");
  write("scenes/rooms/Attic.json", R"({"format": 4294967297, "objects": [{"name": "Attic"}]})");
  write("templates/Vase.json", R"({"format": 2, "object": {"name": "Vase"}})");
  write("templates/Jar.json", R"({"object": {"name": "Jar"}})");
  write("anim/Cat.json", R"({"format": 4294967297, "states": [{"name": "Idle"}]})");
  ContentCheckReport r = checkContent(dir.string());
  const std::string all = joined(r.errors);
  const std::string d = dir.string();
  for (const std::string& e : {d + "/build.json: needs \"format\": 1", d + "/scenes/rooms/Attic.json: format 4294967297",
                               d + "/templates/Vase.json: format 2 is not supported",
                               d + "/templates/Jar.json: missing \"format\": 1", d + "/anim/Cat.json: format"})
    EXPECT_THAT(all, HasSubstr(e));
}

// A template file that cannot be read says why, wherever it is named: by an object or by a field.
TEST_F(ContentCheckTest, ABrokenTemplateFileReportsItsOwnError) {
  registerLampPrefab();
  write("templates/Lamp.json", "{\"format\": 1,\n \"object\": {\"name\": \"Lamp\",, }}");
  write("scenes/Hall.json", R"({"format": 1, "objects": [{"name": "Hall", "components": [
      {"type": "ContentTestShelf", "fields": {"spare": "Lamp"}}]}]})");
  ContentCheckReport r = checkContent(dir.string());
  const std::string all = joined(r.errors);
  const std::string d = dir.string();
  // The error for the field carries the template's own path and position after the scene, object
  // and field, so one message leads to both files.
  EXPECT_THAT(all, HasSubstr(d + "/scenes/Hall.json: object \"Hall\", component \"ContentTestShelf\", field \"spare\": "
                             "template \"Lamp\" cannot be read: " + d + "/templates/Lamp.json: line 2, column"));
  EXPECT_THAT(all, HasSubstr(d + "/templates/Lamp.json: line 2, column"));
}

TEST_F(ContentCheckTest, LongNamesAreShortenedInMessages) {
  const std::string big(100000, 'x');
  write("build.json", R"({"format": 1, "scenes": [{"name": ")" + big + R"(", "file": ")" + big + R"("}]})");
  ContentCheckReport r = checkContent(dir.string());
  // Stops here if there are no errors, because the loop below would then check nothing.
  ASSERT_FALSE(r.ok());
  for (const auto& e : r.errors) EXPECT_LT(e.size(), 600u) << e.substr(0, 600);
  EXPECT_THAT(joined(r.errors), HasSubstr("…"));
}

// An absolute xdg path is used first, then .local/share under home. With neither usable the result
// is an empty string rather than a relative path.
TEST(DataPaths, DefaultDataFolder) {
  struct Case {
    const char* folder;  // the game's name for its folder
    const char* xdg;
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {"quietpaws", "/data", "/home/cat", "/data/quietpaws"},
      {"quietpaws", nullptr, "/home/cat", "/home/cat/.local/share/quietpaws"},
      {"quietpaws", "", "/home/cat", "/home/cat/.local/share/quietpaws"},
      {"quietpaws", "relative/dir", "/home/cat", "/home/cat/.local/share/quietpaws"},  // relative ones are ignored
      {"quietpaws", "/data", nullptr, "/data/quietpaws"},
      {"quietpaws", nullptr, nullptr, ""},
      {"quietpaws", nullptr, "", ""},
      {"other-game", "/data", "/home/cat", "/data/other-game"},
      {"other-game", nullptr, "/home/cat", "/home/cat/.local/share/other-game"},
  };
  // Null pointers are printed as the word null because streaming a null char pointer is undefined
  // behaviour.
  for (const auto& c : cases)
    EXPECT_EQ(defaultDataDir(c.folder, c.xdg, c.home), c.expected)
        << c.folder << " " << (c.xdg ? c.xdg : "null") << " " << (c.home ? c.home : "null");
  EXPECT_EQ(prefsFileIn("/data/quietpaws"), "/data/quietpaws/prefs.json");
}

TEST(DataPaths, ContentBesideTheExecutableWins) {
  fs::path exe = fs::path(::testing::TempDir()) / "qp_exe_dir";
  // This folder's name is fixed, and a content folder left in it by an earlier run would make the
  // first expectation fail.
  fs::remove_all(exe);
  fs::create_directories(exe);
  EXPECT_EQ(chooseContentDir(exe.string(), "/src/content"), "/src/content");
  // Creating this folder is the only change between the two calls, so it alone moves the answer
  // from the fallback to the folder beside the executable.
  fs::create_directories(exe / "content");
  EXPECT_EQ(chooseContentDir(exe.string(), "/src/content"), (exe / "content").string());
  EXPECT_EQ(chooseContentDir("", "/src/content"), "/src/content");
  fs::remove_all(exe);
}

}  // namespace
}  // namespace qp
