// Content that must not take the game down: numbers beyond a double, nesting without end,
// templates that multiply, build lists that point outside the content folder or at things that
// are not files, values too long to echo. Each is an error naming the file and the place, and
// nothing of the file is built.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/EngineComponents.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/scenario/StepKinds.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine_test_support.h"

namespace qp::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A content folder of the test's own, made fresh for each test.
class ContentLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) /
          ("qp_limits_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    SceneManager::of(world).setContentRoot(dir.string());
  }
  void TearDown() override { fs::remove_all(dir); }

  void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }

  // Loads `text` as a scene that must fail; gives the message and checks that nothing stayed.
  std::string failedLoad(const std::string& text) {
    std::string error;
    EXPECT_EQ(SceneManager::of(world).loadSceneText(text, "bad.json", LoadMode::Additive, &error), nullptr);
    EXPECT_TRUE(world.loadedScenes().empty());
    EXPECT_THAT(error, HasSubstr("bad.json"));
    return error;
  }

  fs::path dir;
  World world;
};

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A chain of `depth` objects, each the only child of the one before.
std::string childChain(int depth) {
  return R"({"format": 1, "objects": [)" + repeat(R"({"name": "N", "children": [)", depth - 1) + R"({"name": "N"})" +
         repeat("]}", depth - 1) + "]}";
}

// ---- numbers beyond a double ----

TEST_F(ContentLimits, ANumberBeyondADoubleIsAnErrorWithLineAndFieldInEveryKindOfFile) {
  // A scene file, and the 5 bytes of the smallest such file.
  std::string e = failedLoad(
      "{\"format\": 1,\n \"objects\": [{\"name\": \"Hall\", \"components\": [{\"type\": \"TestProbe\", \"fields\": "
      "{\"speed\": 1e400}}]}]}");
  EXPECT_THAT(e, HasSubstr("bad.json: line 2, column"));
  EXPECT_THAT(e, HasSubstr("1e400 is beyond the range of a double (at objects[0].components[0].fields.speed)"));
  e = failedLoad("1e551");
  EXPECT_THAT(e, HasSubstr("bad.json: line 1, column 1: the number 1e551 is beyond the range of a double"));
  EXPECT_THAT(failedLoad(R"({"format": 1, "objects": [{"name": "Hall", "position": [0, -1e400]}]})"),
              HasSubstr("(at objects[0].position[1])"));

  // A template file, named as well as the scene that used it.
  write("templates/Big.json", "{\"format\": 1,\n\n \"object\": {\"name\": \"Big\", \"scale\": 2e308}}");
  e = failedLoad(R"({"format": 1, "objects": [{"name": "Hall", "template": "Big"}]})");
  EXPECT_THAT(e, HasSubstr("Big.json: line 3, column"));
  EXPECT_THAT(e, HasSubstr("(at object.scale)"));

  // The build list.
  write("build.json", "{\"format\": 1, \"scenes\": [{\"name\": \"Hall\", \"file\": \"scenes/Hall.json\", \"x\": 1e999}]}");
  std::string why;
  EXPECT_FALSE(SceneManager::of(world).loadBuildList(&why));
  EXPECT_THAT(why, HasSubstr("build.json: line 1, column"));
  EXPECT_THAT(why, HasSubstr("(at scenes[0].x)"));

  // An animator controller.
  why.clear();
  EXPECT_EQ(AnimatorController::parse(R"({"format": 1, "states": [{"name": "Idle", "frameRate": 1e400}]})",
                                      "anim/cat.json", why),
            nullptr);
  EXPECT_THAT(why, HasSubstr("anim/cat.json: line 1, column"));
  EXPECT_THAT(why, HasSubstr("(at states[0].frameRate)"));

  // A scenario.
  ScenarioLoad load = parseScenarioText(R"({"format": 1, "frameTime": 0.02, "steps": [{"waitSeconds": 1e400}]})",
                                        "walk.json", ".", builtinStepKinds());
  ASSERT_FALSE(load.ok());
  EXPECT_THAT(load.errors.front(), HasSubstr("walk.json: line 1, column"));
  EXPECT_THAT(load.errors.front(), HasSubstr("(at steps[0].waitSeconds)"));
}

// The game's own road: a load on a worker thread, finished by a frame. The failure is the
// operation's, with the file and the place; the objects made before the bad value are let go
// (the sanitizer build checks that nothing leaks).
TEST_F(ContentLimits, AFailedLoadOfTheGameNamesTheFileAndKeepsNothing) {
  write("scenes/Bad.json", "{\"format\": 1, \"objects\": [{\"name\": \"A\", \"children\": [{\"name\": \"B\"}]},\n"
                           " {\"name\": \"C\", \"position\": [1e551, 0]}]}");
  write("build.json", R"({"format": 1, "scenes": [{"name": "Bad", "file": "scenes/Bad.json"}]})");
  std::string why;
  ASSERT_TRUE(SceneManager::of(world).loadBuildList(&why)) << why;
  AsyncOp op = SceneManager::of(world).loadSceneAsync("Bad");
  SceneManager::of(world).setWaitForLoads(true);
  world.frame(0.02);
  ASSERT_TRUE(op->isDone());
  EXPECT_FALSE(op->succeeded());
  EXPECT_THAT(op->error(), HasSubstr("scenes/Bad.json: line 2, column 29: the number 1e551 is beyond the range of a double"));
  EXPECT_TRUE(world.loadedScenes().empty());
  EXPECT_EQ(world.findByPath("A"), nullptr);
}

TEST_F(ContentLimits, NumbersBeyondAFloatAreRefusedWhereTheGameKeepsFloats) {
  EXPECT_THAT(failedLoad(R"({"format": 1, "objects": [{"name": "Hall", "components": [{"type": "TestProbe",
                  "fields": {"speed": 1e300}}]}]})"),
              HasSubstr("field \"speed\": 1e+300 is beyond the range of a float"));
  EXPECT_THAT(failedLoad(R"({"format": 1, "objects": [{"name": "Hall", "components": [{"type": "TestProbe",
                  "fields": {"offset": [0, -1e39, 0]}}]}]})"),
              HasSubstr("field \"offset\""));
  EXPECT_THAT(failedLoad(R"({"format": 1, "objects": [{"name": "Hall", "position": [1e39, 0]}]})"),
              HasSubstr("object \"Hall\": \"position\" must be [x, y] or [x, y, z]"));
  EXPECT_THAT(failedLoad(R"({"format": 1, "objects": [{"name": "Hall", "rotation": 1e300}]})"),
              HasSubstr("object \"Hall\": \"rotation\""));
  static const bool engineTypes = [] {
    registerEngineComponents(Registry::global());
    return true;
  }();
  (void)engineTypes;
  EXPECT_THAT(failedLoad(R"({"format": 1, "objects": [{"name": "Hall", "components": [{"type": "SpriteRenderer",
                  "fields": {"color": [1e39, 0, 0]}}]}]})"),
              HasSubstr("field \"color\": expected [r, g, b]"));
}

// Whole numbers are compared as they are written, never cut to an int first.
TEST_F(ContentLimits, WholeNumbersBeyondAnIntAreNotTakenForSmallOnes) {
  EXPECT_THAT(failedLoad(R"({"format": 4294967297, "objects": []})"), HasSubstr("format 4294967297 is not supported"));
  std::string why;
  EXPECT_EQ(AnimatorController::parse(R"({"format": 4294967297, "states": [{"name": "Idle"}]})", "anim/cat.json", why),
            nullptr);
  EXPECT_THAT(why, HasSubstr("anim/cat.json: format"));
}

// ---- nesting ----

TEST_F(ContentLimits, ValuesNestedWithoutEndAreRefusedAtTheLimit) {
  const int deep = 100000;
  std::string e = failedLoad(R"({"format": 1, "objects": [{"name": "Hall", "components": [{"type": "TestProbe",
      "fields": {"items": )" + repeat("[", deep) + repeat("]", deep) + "}}]}]}");
  EXPECT_THAT(e, HasSubstr("values nest deeper than"));
  EXPECT_THAT(e, HasSubstr("line 2, column"));
  EXPECT_THAT(e, HasSubstr("(at objects[0].components[0].fields.items[0][0]"));
}

TEST_F(ContentLimits, ChildrenTenThousandDeepAreRefusedAndTwoHundredDeepAreBuilt) {
  EXPECT_THAT(failedLoad(childChain(10000)), HasSubstr("nest deeper than"));

  std::string error;
  ASSERT_NE(SceneManager::of(world).loadSceneText(childChain(200), "deep.json", LoadMode::Additive, &error), nullptr)
      << error;
  std::string path = "N";
  for (int i = 1; i < 200; ++i) path += "/N";
  EXPECT_NE(world.findByPath(path), nullptr);
  EXPECT_EQ(world.findByPath(path + "/N"), nullptr);
}

// Templates of the file: T0 .. T{n-1}, each made by `body(next)`, the last one plain.
std::string templateChain(int n, const std::function<std::string(const std::string&)>& body) {
  std::string t = "{";
  for (int i = 0; i < n; ++i) {
    if (i) t += ", ";
    t += "\"T" + std::to_string(i) + "\": " +
         (i + 1 < n ? body("T" + std::to_string(i + 1)) : std::string(R"({"name": "Leaf"})"));
  }
  return t + "}";
}

TEST_F(ContentLimits, TemplateChainsAndObjectsMadeDeepByTemplatesAreRefusedAtTheLimit) {
  // A template that is a template that is a template ...
  std::string e = failedLoad(R"({"format": 1, "templates": )" +
                             templateChain(300, [](const std::string& next) { return R"({"template": ")" + next + "\"}"; }) +
                             R"(, "objects": [{"name": "Hall", "template": "T0"}]})");
  EXPECT_THAT(e, HasSubstr("templates inside templates more than 256 deep"));
  // ... and one whose child is the next: shallow in the file, 300 objects deep when expanded.
  e = failedLoad(R"({"format": 1, "templates": )" + templateChain(300, [](const std::string& next) {
                   return R"({"name": "N", "children": [{"template": ")" + next + "\"}]}";
                 }) + R"(, "objects": [{"name": "Hall", "template": "T0"}]})");
  EXPECT_THAT(e, HasSubstr("objects nest deeper than 256 levels"));
}

TEST_F(ContentLimits, TemplatesThatMultiplyStopAtTheObjectLimitNamingTheTemplate) {
  // Ten of the next in each: 10^7 objects from a few hundred bytes.
  std::string e = failedLoad(R"({"format": 1, "templates": )" + templateChain(8, [](const std::string& next) {
                   std::string kids;
                   for (int i = 0; i < 10; ++i) kids += std::string(i ? ", " : "") + R"({"template": ")" + next + "\"}";
                   return R"({"name": "Pile", "children": [)" + kids + "]}";
                 }) + R"(, "objects": [{"name": "Hall", "template": "T0"}]})");
  EXPECT_THAT(e, HasSubstr("more than 100000 objects"));
  EXPECT_THAT(e, HasSubstr("template \"T"));

  // Fewer objects, each heavy with components: the values they copy are counted as well.
  std::string heavy;
  for (int i = 0; i < 200; ++i) heavy += std::string(i ? ", " : "") + R"({"type": "TestProbe", "fields": {"count": 1}})";
  e = failedLoad(R"({"format": 1, "templates": )" + templateChain(6, [&](const std::string& next) {
        std::string kids;
        for (int i = 0; i < 10; ++i) kids += std::string(i ? ", " : "") + R"({"template": ")" + next + "\"}";
        return R"({"name": "Pile", "components": [)" + heavy + R"(], "children": [)" + kids + "]}";
      }) + R"(, "objects": [{"name": "Hall", "template": "T0"}]})");
  EXPECT_THAT(e, HasSubstr("more than 5000000 values"));
}

// ---- what the build list names ----

TEST_F(ContentLimits, BuildListScenesStayInsideTheContentFolder) {
  for (const char* file : {"../outside.json", "/dev/zero", "scenes/../../outside.json", ""}) {
    write("build.json", std::string(R"({"format": 1, "scenes": [{"name": "Hall", "file": ")") + file + "\"}]}");
    std::string why;
    EXPECT_FALSE(SceneManager::of(world).loadBuildList(&why)) << file;
    EXPECT_THAT(why, HasSubstr("build.json: scene 0 (\"Hall\")")) << file;
    EXPECT_THAT(why, HasSubstr("a file inside the content folder")) << file;
  }
  write("build.json", R"({"format": 1, "scenes": [{"name": "Hall", "file": "scenes/./rooms/../Hall.json"}]})");
  std::string why;
  EXPECT_TRUE(SceneManager::of(world).loadBuildList(&why)) << why;
}

TEST_F(ContentLimits, OnlyRegularFilesAreReadAsScenes) {
  ASSERT_EQ(::mkfifo((dir / "scenes/Pipe.json").c_str(), 0644), 0);
  fs::create_directories(dir / "scenes/Folder.json");
  fs::create_symlink("/dev/zero", dir / "scenes/Zero.json");
  write("build.json", R"({"format": 1, "scenes": [{"name": "Pipe", "file": "scenes/Pipe.json"},
      {"name": "Folder", "file": "scenes/Folder.json"}, {"name": "Zero", "file": "scenes/Zero.json"}]})");
  std::string why;
  ASSERT_TRUE(SceneManager::of(world).loadBuildList(&why)) << why;
  const std::pair<const char*, const char*> cases[] = {
      {"Pipe", "Pipe.json: not a regular file (a pipe)"},
      {"Folder", "Folder.json: not a regular file (a folder)"},
      {"Zero", "Zero.json: not a regular file (a device or a socket)"}};
  for (const auto& [scene, message] : cases) {
    EXPECT_EQ(SceneManager::of(world).loadScene(scene, LoadMode::Single, &why), nullptr);
    EXPECT_THAT(why, HasSubstr(message));
  }
  std::string text;
  std::ofstream(dir / "scenes/Huge.json").close();
  fs::resize_file(dir / "scenes/Huge.json", std::uintmax_t(65) << 20);  // sparse: no disk is used
  EXPECT_FALSE(readTextFile((dir / "scenes/Huge.json").string(), text, why));
  EXPECT_THAT(why, HasSubstr("Huge.json: 68157440 bytes, more than the 64 MB a content file may hold"));
}

// ---- long values in messages ----

TEST_F(ContentLimits, LongValuesAreShortenedInMessages) {
  const std::string big(100000, 'x');
  const std::string cases[] = {
      R"({"format": 1, "objects": [{"name": ")" + big + R"("}]})",
      R"({"format": 1, "objects": [{"name": "Hall", "template": ")" + big + R"("}]})",
      R"({"format": 1, "objects": [{"name": "Hall", ")" + big + R"(": 1}]})",
      R"({"format": 1, "objects": [{"name": "Hall", "components": [{"type": ")" + big + R"("}]}]})",
      R"({"format": 1, "objects": [{"name": "Hall", "components": [{"type": "TestProbe", "fields": {")" + big +
          R"(": 1}}]}]})",
      R"({"format": 1, "objects": [{"name": "Hall", "components": [{"type": "TestProbe", "fields": {"target": ")" +
          big + R"("}}]}]})",
      R"({"format": 1, "objects": [{"name": "Hall", "components": [{"type": "TestProbe", "fields": {"mood": ")" +
          big + R"("}}]}]})",
      R"({"format": 1, "objects": [{"name": "Hall", "components": [{"type": "TestProbe", "fields": {"prefab": ")" +
          big + R"("}}]}]})",
      R"({"format": 1, "objects": [{"name": "Hall", "components": [{"type": "TestProbe", "fields": {"title": [")" +
          big + R"("]}}]}]})",
      std::string(R"({"format": 1, "objects": [")") + big + "\n",  // a string that never ends
  };
  for (const auto& text : cases) {
    std::string e = failedLoad(text);
    EXPECT_LT(e.size(), 600u) << e.substr(0, 600);
    EXPECT_THAT(e, HasSubstr("…")) << e.substr(0, 600);
  }
}

}  // namespace
}  // namespace qp::test
