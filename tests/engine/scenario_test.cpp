// The headless scenario runner: reading scenario files, probes of registered fields and of the
// Transform pseudo component, waiting until a condition holds, and failing clearly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/EngineComponents.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"
#include "engine/scenario/Condition.h"
#include "engine/scenario/Probe.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/scenario/StepKinds.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Controls.h"

namespace qp {
namespace {

using ::testing::HasSubstr;

// ---- components the scenarios drive ------------------------------------------------------------

struct ScenarioTestAction {
  // Element of a list field, used to probe inside records, as in actions[1].say.
  float wait = 0;
  std::string say;
  // Names the fields for the registry. Error texts list them in this order, "wait, say", so
  // changing the order breaks the expected messages.
  static void describe(FieldList<ScenarioTestAction>& l) {
    l.add("wait", &ScenarioTestAction::wait).add("say", &ScenarioTestAction::say);
  }
};

// Walks along x at `speed` each physics step; counts Action presses and Escape key presses.
// Its operations are what the call step reaches; `seen` keeps the values handed to noteValue.
class ScenarioTestMover : public Component {
 public:
  // Units per second along local x.
  float speed = 0;
  std::string label;
  // Probed as a list of three, by part as in target.y, and by length.
  Vec3 target{};
  std::vector<ScenarioTestAction> actions;
  int presses = 0;
  int escapes = 0;
  std::vector<float> seen;

  // Takes an int, so the call step must refuse fractions and numbers outside the range of int.
  void addPresses(int n) { presses += n; }
  void rename(const std::string& s) { label = s; }
  void halt() { speed = 0; }
  // Reached in two ways: by the call step, and as the listener of the slider in the click scene.
  void noteValue(float v) { seen.push_back(v); }

  void onPhysicsStep() override {
    Vec3 p = object()->localPosition();
    // The sum is kept in float, so it drifts slightly: 50 steps of 0.02 at speed 1 give 0.9999996,
    // not 1. Some expected messages below quote such values and depend on this arithmetic.
    p.x += speed * static_cast<float>(time().stepDelta());
    object()->setLocalPosition(p);
  }
  void onFrame() override {
    // The Down queries are true only in the frame the button or key goes down, so holding it for
    // five frames counts once.
    if (world()->input().getButtonDown("Action")) ++presses;
    if (world()->input().getKeyDown(KeyCode::Escape)) ++escapes;
  }

 protected:
};

// Derived, so that a probe naming the base type finds it.
class ScenarioTestRunner : public ScenarioTestMover {};

// Throws from a frame callback, to show that the runner turns an exception of the game into a
// failed step.
class ScenarioTestThrower : public Component {
 public:
  // Counted down before the test against zero, so 3 means the throw comes in the third frame.
  // After that the count goes negative and does not throw again.
  int afterFrames = 3;
  void onFrame() override {
    if (--afterFrames == 0) throw std::runtime_error("the vase fell");
  }
};

// Starts loading a scene of the build list by index, as the game controller starts a level.
class ScenarioTestLoader : public Component {
 public:
  // Only starts the load. A scenario that uses it has to wait until the scene's objects exist.
  void open(int buildIndex) { SceneManager::of(*world()).loadSceneAsync(buildIndex, LoadMode::Additive); }
};

void registerTestComponents() {
  // The registry is one for the whole process while each fixture and several tests call this
  // function. The flag makes the calls after the first do nothing.
  static bool done = false;
  if (done) return;
  done = true;
  Registry& reg = Registry::global();
  // The order of these fields and methods is the order in which error messages list them. Parse
  // cases quote those lists, so a new entry changes their texts.
  reg.component<ScenarioTestMover>("ScenarioTestMover")
      .field("speed", &ScenarioTestMover::speed)
      .field("label", &ScenarioTestMover::label)
      .field("target", &ScenarioTestMover::target)
      .field("actions", &ScenarioTestMover::actions)
      .field("presses", &ScenarioTestMover::presses)
      .field("escapes", &ScenarioTestMover::escapes)
      .field("seen", &ScenarioTestMover::seen)
      .method("addPresses", &ScenarioTestMover::addPresses)
      .method("rename", &ScenarioTestMover::rename)
      .method("halt", &ScenarioTestMover::halt)
      .method("noteValue", &ScenarioTestMover::noteValue);
  // The second type names the base, which lets this type be probed and called with the base's
  // fields and operations without registering them again.
  reg.component<ScenarioTestRunner, ScenarioTestMover>("ScenarioTestRunner");
  reg.component<ScenarioTestThrower>("ScenarioTestThrower").field("afterFrames", &ScenarioTestThrower::afterFrames);
  reg.component<ScenarioTestLoader>("ScenarioTestLoader").method("open", &ScenarioTestLoader::open);
}

// Room stands at x 10 and Mover at 1 within it, so Mover's world x is 11. Asleep is inactive and
// has no components, which serves the cases about missing ones. Walker, at the root with speed 1,
// is the object the timing tests measure. Moving or renaming anything here changes expected values
// and messages further down.
const char* kProbeScene = R"({"format": 1, "objects": [
  {"name": "Room", "position": [10, 0], "children": [
    {"name": "Mover", "position": [1, 0], "rotation": 90,
     "components": [{"type": "ScenarioTestMover", "fields": {
       "speed": 2.5, "label": "hello", "target": [1, 2, 3],
       "actions": [{"wait": 0.25, "say": "meow"}, {"wait": 0.5, "say": "purr"}]}}]},
    {"name": "Runner", "components": [{"type": "ScenarioTestRunner", "fields": {"speed": 7}}]},
    {"name": "Asleep", "active": false}
  ]},
  {"name": "Walker", "components": [{"type": "ScenarioTestMover", "fields": {"speed": 1}}]}
]})";

// A scenario file around `steps`, at 0.02 s a frame.
std::string scenarioWith(const std::string& steps) {
  return R"({"format": 1, "frameTime": 0.02, "steps": )" + steps + "}";
}

// "t.json" is only the name that errors begin with, as nothing is read from disk under it. "." is
// the folder from which relative paths in the text are resolved.
ScenarioLoad parse(const std::string& text) { return parseScenarioText(text, "t.json", ".", builtinStepKinds()); }

// One error per line, for searching and for failure output.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

class ScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the scene is loaded, because the scene text names these component types.
    registerTestComponents();
    std::string error;
    // The scene's name is part of what is tested: messages say "loaded: Probes (Room, Walker)",
    // and one probe starts with "Probes:".
    ASSERT_TRUE(SceneManager::of(world).loadSceneText(kProbeScene, "Probes", LoadMode::Single, &error)) << error;
  }

  // Parses and runs; the scenario must be well formed.
  RunResult run(const std::string& steps) {
    // A test may call this more than once. The world is the fixture's, so positions, the time
    // scale and held input carry over from one call to the next.
    ScenarioLoad load = parse(scenarioWith(steps));
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(load.ok()) << joined(load.errors);
    RunOptions options;
    // Collects what print steps write, over all the runs of one test.
    options.out = &out;
    return runScenario(load.scenario, world, options);
  }

  // Parses the path and reads the value at once from the fixture's world. A failure of either part
  // is reported here, and the caller then gets whatever value holds at that point.
  Json probe(const std::string& text) {
    ProbePath p;
    std::string error;
    EXPECT_TRUE(parseProbePath(text, p, error)) << error;
    Json value;
    EXPECT_TRUE(readProbe(world, p, value, error)) << text << ": " << error;
    return value;
  }

  World world;
  std::ostringstream out;
};

// Numbers within 1e-4, everything else exactly.
void expectJsonNear(const Json& actual, const Json& expected, const std::string& what) {
  // The expected value decides how to compare. A whole number in the table therefore also matches
  // a fraction that is close to it, such as a float position.
  if (expected.is_number()) {
    ASSERT_TRUE(actual.is_number()) << what << " is " << actual.dump();
    EXPECT_NEAR(actual.get<double>(), expected.get<double>(), 1e-4) << what;
  } else if (expected.is_array()) {
    // The sizes are checked before the loop, which would otherwise index past the end of a shorter
    // list.
    ASSERT_TRUE(actual.is_array() && actual.size() == expected.size()) << what << " is " << actual.dump();
    for (std::size_t i = 0; i < expected.size(); ++i) expectJsonNear(actual[i], expected[i], what);
  } else {
    // Objects land here and are compared exactly, so fractions inside a record get no tolerance.
    EXPECT_EQ(actual, expected) << what;
  }
}

// ---- reading scenario files ----------------------------------------------------------------------

TEST(ScenarioParse, WellFormedFileGivesItsSteps) {
  // Must come before parsing, since the paths of probes and calls are checked against the registry
  // while the file is read.
  registerTestComponents();
  // Only read, never run. That is why it may name a scene, an interface object and preference keys
  // that do not exist.
  ScenarioLoad load = parse(R"(
    // comments are allowed
    {"format": 1, "frameTime": 0.02, "description": "all kinds",
     "steps": [
       {"load": "Demo"}, {"load": 0, "additive": true}, {"loadFile": "scenes/x.json"},
       {"axis": "Horizontal", "value": -1}, {"releaseAxis": "Horizontal"},
       {"hold": "Action"}, {"release": "Action"}, {"press": "Action"},
       {"key": "Escape"}, {"holdKey": "LeftArrow"}, {"releaseKey": "LeftArrow"},
       {"waitFrames": 3}, {"waitSeconds": 0.5}, {"timeScale": 0},
       {"until": "Walker#Transform.position.x", ">=": 1, "timeout": 2},
       {"expect": "Room/Mover#ScenarioTestMover.actions[1].say", "==": "purr"},
       {"expect": "Walker#ScenarioTestMover.speed", "!=": 2, "tolerance": 0.5},
       {"print": ["Walker#Transform.name", "Walker#ScenarioTestMover.target.z"]},
       {"call": "Walker#ScenarioTestMover.addPresses", "argument": 2}, {"call": "Walker#ScenarioTestMover.halt"},
       {"call": "Walker#SceneObject.SetActive", "argument": false},
       {"pointerHold": "Canvas/Go", "offset": [1, 2], "pointer": 1}, {"pointerDrag": [3, 4], "frames": 5, "pointer": 1},
       {"pointerRelease": true, "pointer": 1}, {"pointerPress": [10, 20]},
       {"expect": "prefs:FirstEnter", "==": null},
       {"print": ["prefs:a#b:c.d", "Walker#ScenarioTestMover.isActiveAndEnabled"]}
     ]})");
  ASSERT_TRUE(load.ok()) << joined(load.errors);
  EXPECT_EQ(load.scenario.frameTime, 0.02);
  EXPECT_EQ(load.scenario.description, "all kinds");
  // Asserted, because the next lines index into the list.
  ASSERT_EQ(load.scenario.steps.size(), 27u);
  EXPECT_EQ(load.scenario.steps[14].kind, "until");
  // Steps are numbered from 1, as in the messages, so the step at index 14 has number 15.
  EXPECT_EQ(load.scenario.steps[14].number, 15);
}

struct ParseCase {
  const char* name;
  // The whole file as text, since some cases break the part outside the steps.
  std::string text;
  std::string message;  // one of the errors holds this
};

class ScenarioParseErrors : public ::testing::TestWithParam<ParseCase> {};

// Each broken file must be refused with the expected message among its errors, which need not be
// the first.
TEST_P(ScenarioParseErrors, NameTheFileAndTheStep) {
  registerTestComponents();
  ScenarioLoad load = parse(GetParam().text);
  ASSERT_FALSE(load.ok());
  EXPECT_THAT(joined(load.errors), HasSubstr(GetParam().message));
  // Holds for every error, not just the expected one: rfind with position 0 finds the file name
  // only at the very start.
  for (const auto& e : load.errors) EXPECT_EQ(e.rfind("t.json: ", 0), 0u) << e;
}

// A short name that keeps the rows of the table below readable.
std::string steps(const std::string& s) { return scenarioWith(s); }

// Everything here is found without a world. For instance, "Walker#ScenarioTestRunner.stop" is
// refused for its operation, although Walker carries only the base type, because objects are not
// looked up while reading. CallWholeTooLarge passes 3000000000, a whole number but above the
// largest 32-bit int, 2147483647. A row's name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ScenarioParseErrors,
    ::testing::Values(
        ParseCase{"NotJson", "{\"format\": 1,\n \"steps\": [}", "t.json: line 2, column"},
        ParseCase{"NotAnObject", "[1, 2]", "t.json: a scenario is a JSON object"},
        ParseCase{"NoFormat", R"({"frameTime": 0.02, "steps": [{"waitFrames": 1}]})", "t.json: missing \"format\": 1"},
        ParseCase{"OtherFormat", R"({"format": 2, "frameTime": 0.02, "steps": [{"waitFrames": 1}]})",
                  "t.json: format 2 is not supported"},
        ParseCase{"NoFrameTime", R"({"format": 1, "steps": [{"waitFrames": 1}]})", "t.json: missing \"frameTime\""},
        ParseCase{"FrameTooLong", R"({"format": 1, "frameTime": 0.5, "steps": [{"waitFrames": 1}]})",
                  "\"frameTime\" must be a number of seconds above 0 and at most 0.2"},
        ParseCase{"ZeroFrame", R"({"format": 1, "frameTime": 0, "steps": [{"waitFrames": 1}]})",
                  "\"frameTime\" must be a number of seconds above 0"},
        ParseCase{"UnknownTopKey", R"({"format": 1, "frameTime": 0.02, "step": [], "steps": [{"waitFrames": 1}]})",
                  "t.json: unknown key \"step\""},
        ParseCase{"FirstStartNotBoolean", R"({"format": 1, "frameTime": 0.02, "firstStart": "yes", "steps": [{"waitFrames": 1}]})",
                  "t.json: \"firstStart\" must be true or false, found \"yes\""},
        ParseCase{"NoSteps", R"({"format": 1, "frameTime": 0.02})", "t.json: missing the list \"steps\""},
        ParseCase{"EmptySteps", steps("[]"), "\"steps\" is empty"},
        ParseCase{"StepNotObject", steps(R"([{"waitFrames": 1}, "wait"])"), "t.json: step 2: a step is a JSON object"},
        ParseCase{"UnknownKind", steps(R"([{"jump": 3}])"), "t.json: step 1: no step kind among its keys (\"jump\")"},
        ParseCase{"TwoKinds", steps(R"([{"press": "Action", "hold": "Action"}])"),
                  "t.json: step 1: holds more than one step (press, hold)"},
        ParseCase{"UnknownKeyOfStep", steps(R"([{"press": "Action", "times": 2}])"),
                  "t.json: step 1 (press): unknown key \"times\""},
        ParseCase{"ZeroFrames", steps(R"([{"waitFrames": 1}, {"waitFrames": 0}])"),
                  "t.json: step 2 (waitFrames): \"waitFrames\" must be a whole number of frames, 1 or more, found 0"},
        ParseCase{"FractionOfFrames", steps(R"([{"waitFrames": 1.5}])"), "step 1 (waitFrames): \"waitFrames\" must be"},
        ParseCase{"NegativeSeconds", steps(R"([{"waitSeconds": -1}])"),
                  "step 1 (waitSeconds): \"waitSeconds\" must be seconds of game time above 0"},
        ParseCase{"AxisOutOfRange", steps(R"([{"axis": "Horizontal", "value": 2}])"),
                  "step 1 (axis): \"value\" must be a number from -1 to 1, found 2"},
        ParseCase{"AxisWithoutValue", steps(R"([{"axis": "Horizontal"}])"), "step 1 (axis): missing \"value\""},
        ParseCase{"ButtonNotText", steps(R"([{"hold": 3}])"), "step 1 (hold): \"hold\" must be a button name"},
        ParseCase{"UnknownKey", steps(R"([{"key": "Esc"}])"), "step 1 (key): no key is called \"Esc\""},
        ParseCase{"LoadNegativeIndex", steps(R"([{"load": -1}])"), "step 1 (load): \"load\" must be the name"},
        ParseCase{"AdditiveNotBool", steps(R"([{"load": "Demo", "additive": "yes"}])"),
                  "step 1 (load): \"additive\" must be true or false"},
        ParseCase{"NegativeTimeScale", steps(R"([{"timeScale": -1}])"), "step 1 (timeScale): \"timeScale\" must be 0"},
        ParseCase{"UntilWithoutTimeout", steps(R"([{"until": "Walker#Transform.yaw", ">": 1}])"),
                  "step 1 (until): missing \"timeout\""},
        ParseCase{"ExpectWithoutComparison", steps(R"([{"expect": "Walker#Transform.yaw"}])"),
                  "step 1 (expect): needs a comparison"},
        ParseCase{"TwoComparisons", steps(R"([{"expect": "Walker#Transform.yaw", ">": 1, "<": 3}])"),
                  "step 1 (expect): holds more than one comparison (<, >)"},
        ParseCase{"OrderOnText", steps(R"([{"expect": "Walker#Transform.name", "<": "b"}])"),
                  "step 1 (expect): \"<\" compares numbers, found \"b\""},
        ParseCase{"NegativeTolerance", steps(R"([{"expect": "Walker#Transform.yaw", "==": 1, "tolerance": -1}])"),
                  "step 1 (expect): \"tolerance\" must be a number, 0 or more"},
        ParseCase{"ProbeWithoutHash", steps(R"([{"print": "Walker.speed"}])"),
                  "step 1 (print): probe \"Walker.speed\" has no '#'"},
        ParseCase{"ProbeWithoutField", steps(R"([{"print": "Walker#ScenarioTestMover"}])"),
                  "probe \"Walker#ScenarioTestMover\" names no field"},
        ParseCase{"ProbeUnknownType", steps(R"([{"print": "Walker#Walkr.speed"}])"),
                  "step 1 (print): probe \"Walker#Walkr.speed\": no component type is registered as \"Walkr\""},
        ParseCase{"ProbeUnknownField", steps(R"([{"expect": "Walker#ScenarioTestMover.sped", "==": 1}])"),
                  "ScenarioTestMover has no registered field \"sped\" (it has: speed, label, target"},
        ParseCase{"ProbeBaseFieldThroughDerived", steps(R"([{"print": "Runner#ScenarioTestRunner.spd"}])"),
                  "ScenarioTestRunner has no registered field \"spd\" (it has: speed"},
        ParseCase{"TransformUnknownField", steps(R"([{"print": "Walker#Transform.rotation"}])"),
                  "Transform has no field \"rotation\" (it has: position"},
        ParseCase{"ProbeBadIndex", steps(R"([{"print": "Walker#ScenarioTestMover.actions[x]"}])"),
                  "a list index is written [0], [1], ..."},
        ParseCase{"PrintNotText", steps(R"([{"print": [1]}])"), "step 1 (print): \"print\" lists probes as strings"},
        // probes of the preference store and of read-only values
        ParseCase{"PrefsWithoutKey", steps(R"([{"expect": "prefs:", "==": 1}])"),
                  "step 1 (expect): probe \"prefs:\" names no preference key after \"prefs:\""},
        ParseCase{"ReadOnlyFieldsListed", steps(R"([{"print": "Walker#ScenarioTestMover.enabeld"}])"),
                  "ScenarioTestMover has no registered field \"enabeld\" (it has: speed, label, target, actions, "
                  "presses, escapes, seen; read only: enabled, isActiveAndEnabled)"},
        // the content folder
        ParseCase{"ContentNotText", R"({"format": 1, "frameTime": 0.02, "content": 3, "steps": [{"waitFrames": 1}]})",
                  "t.json: \"content\" must be a content folder, relative to the scenario file, found 3"},
        ParseCase{"ContentMissing",
                  R"({"format": 1, "frameTime": 0.02, "content": "no/such/folder", "steps": [{"waitFrames": 1}]})",
                  "t.json: \"content\": no folder at no/such/folder"},
        // calls
        ParseCase{"CallWithoutHash", steps(R"([{"call": "Walker.halt"}])"),
                  "step 1 (call): \"Walker.halt\" does not name an object, a component and an operation"},
        ParseCase{"CallWithoutOperation", steps(R"([{"call": "Walker#ScenarioTestMover"}])"),
                  "step 1 (call): \"Walker#ScenarioTestMover\" does not name an object, a component and an operation"},
        ParseCase{"CallUnknownType", steps(R"([{"call": "Walker#Walkr.halt"}])"),
                  "step 1 (call): no component type is registered as \"Walkr\" (known: SceneObject, "},
        ParseCase{"CallUnknownOperation", steps(R"([{"call": "Walker#ScenarioTestRunner.stop"}])"),
                  "step 1 (call): ScenarioTestRunner has no bindable operation \"stop\" (it has: addPresses, rename, "
                  "halt, noteValue)"},
        ParseCase{"CallFieldIsNoOperation", steps(R"([{"call": "Walker#ScenarioTestMover.speed", "argument": 1}])"),
                  "ScenarioTestMover has no bindable operation \"speed\""},
        ParseCase{"CallWithoutArgument", steps(R"([{"call": "Walker#ScenarioTestMover.addPresses"}])"),
                  "step 1 (call): ScenarioTestMover.addPresses takes a whole number: give it as \"argument\""},
        ParseCase{"CallWrongArgument", steps(R"([{"call": "Walker#ScenarioTestMover.addPresses", "argument": "two"}])"),
                  "step 1 (call): ScenarioTestMover.addPresses takes a whole number, the argument is \"two\""},
        ParseCase{"CallFractionForWhole", steps(R"([{"call": "Walker#ScenarioTestMover.addPresses", "argument": 1.5}])"),
                  "ScenarioTestMover.addPresses takes a whole number, the argument is 1.5"},
        ParseCase{"CallWholeTooLarge",
                  steps(R"([{"call": "Walker#ScenarioTestMover.addPresses", "argument": 3000000000}])"),
                  "ScenarioTestMover.addPresses takes a whole number, the argument is 3000000000"},
        ParseCase{"CallNumberForText", steps(R"([{"call": "Walker#ScenarioTestMover.rename", "argument": 7}])"),
                  "ScenarioTestMover.rename takes a string, the argument is 7"},
        ParseCase{"CallArgumentForNone", steps(R"([{"call": "Walker#ScenarioTestMover.halt", "argument": 1}])"),
                  "step 1 (call): ScenarioTestMover.halt takes no argument, found 1"},
        ParseCase{"CallArgSpeltShort", steps(R"([{"call": "Walker#ScenarioTestMover.addPresses", "arg": 1}])"),
                  "step 1 (call): unknown key \"arg\" (this step also takes: argument)"},
        ParseCase{"CallObjectOperation", steps(R"([{"call": "Walker#SceneObject.Hide", "argument": true}])"),
                  "step 1 (call): an object's own operation is \"SetActive\", not \"Hide\""},
        ParseCase{"CallSetActiveWithNumber", steps(R"([{"call": "Walker#SceneObject.SetActive", "argument": 1}])"),
                  "step 1 (call): SceneObject.SetActive takes true or false as \"argument\", found 1"},
        // pointer steps
        ParseCase{"PointerAtNumber", steps(R"([{"pointerHold": 5}])"),
                  "step 1 (pointerHold): \"pointerHold\" must be an interface object's path or name, or a screen "
                  "point [x, y] in pixels, found 5"},
        ParseCase{"PointerPointOfThree", steps(R"([{"pointerPress": [1, 2, 3]}])"),
                  "step 1 (pointerPress): \"pointerPress\" must be"},
        ParseCase{"PointerHoldWhereItIs", steps(R"([{"pointerHold": true}])"), "step 1 (pointerHold): \"pointerHold\" must be"},
        ParseCase{"PointerReleaseFalse", steps(R"([{"pointerRelease": false}])"),
                  "step 1 (pointerRelease): \"pointerRelease\" must be an interface object's path or name, or a "
                  "screen point [x, y] in pixels, or true for where the pointer is, found false"},
        ParseCase{"PointerOffsetOfPoint", steps(R"([{"pointerDrag": [10, 20], "offset": [5, 0]}])"),
                  "step 1 (pointerDrag): \"offset\" moves the point from the middle of an interface object; this "
                  "step names none"},
        ParseCase{"PointerOffsetNotPair", steps(R"([{"pointerDrag": "Canvas/Go", "offset": 5}])"),
                  "step 1 (pointerDrag): \"offset\" must be [x, y] in pixels, found 5"},
        ParseCase{"PointerDragNoFrames", steps(R"([{"pointerDrag": "Canvas/Go", "frames": 0}])"),
                  "step 1 (pointerDrag): \"frames\" must be a whole number from 1 to 1000000, found 0"},
        ParseCase{"PointerFramesOnHold", steps(R"([{"pointerHold": "Canvas/Go", "frames": 3}])"),
                  "step 1 (pointerHold): unknown key \"frames\" (this step also takes: offset, pointer)"},
        ParseCase{"PointerIdTooLarge", steps(R"([{"pointerHold": "Canvas/Go", "pointer": 10}])"),
                  "step 1 (pointerHold): \"pointer\" must be a whole number from 0 to 9, found 10"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Reading does not stop at the first error. Step 2 is sound and gives none, while step 4 has two
// separate faults and gives two, so three broken steps make four errors, in the order of the file.
TEST(ScenarioParse, CollectsEveryBrokenStep) {
  registerTestComponents();
  ScenarioLoad load = parse(steps(R"([{"waitFrames": 0}, {"waitFrames": 2}, {"press": ""}, {"until": "x", ">": 1}])"));
  // The exact count is asserted first, as the lines below read four entries.
  ASSERT_EQ(load.errors.size(), 4u) << joined(load.errors);
  EXPECT_THAT(load.errors[0], HasSubstr("step 1 (waitFrames)"));
  EXPECT_THAT(load.errors[1], HasSubstr("step 3 (press)"));
  EXPECT_THAT(load.errors[2], HasSubstr("step 4 (until): probe \"x\" has no '#'"));
  EXPECT_THAT(load.errors[3], HasSubstr("step 4 (until): missing \"timeout\""));
}

// A file that cannot be opened is reported as a load error that begins with the path as it was
// given, not as an exception.
TEST(ScenarioParse, MissingFileIsNamed) {
  ScenarioLoad load = readScenarioFile("/nonexistent/quietpaws/run.json", builtinStepKinds());
  ASSERT_FALSE(load.ok());
  EXPECT_THAT(load.errors.front(), HasSubstr("/nonexistent/quietpaws/run.json: cannot be opened"));
}

// ---- comparing -----------------------------------------------------------------------------------

struct CompareCase {
  // The value read from the world, which stands on the left of the comparison.
  Json actual;
  CompareOp op;
  Json expected;
  // Empty means the default: whole numbers are compared exactly and fractions with a small margin.
  std::optional<double> tolerance;
  // Besides holding and failing there is a third outcome, for pairs that have no order, such as a
  // text and a number.
  Verdict verdict;
};

// The rows enclose the default margin: 4.00001 counts as equal to 4, while 0.3002 and 0.3 differ.
// The margin widens >= and <= but narrows > and <, so 3.99999 passes ">= 4" and 4.00001 does not
// pass "> 4". Unlike kinds are simply not equal, but asking for their order cannot be answered.
TEST(ScenarioCompare, Table) {
  const CompareCase cases[] = {
      // whole numbers compare exactly unless a tolerance is given
      {3, CompareOp::Equal, 3, {}, Verdict::Holds},
      {3, CompareOp::Equal, 4, {}, Verdict::Fails},
      {3, CompareOp::Equal, 4, 1.0, Verdict::Holds},
      // fractions get the default tolerance
      {0.30000001, CompareOp::Equal, 0.3, {}, Verdict::Holds},
      {0.3002, CompareOp::Equal, 0.3, {}, Verdict::Fails},
      {0.3002, CompareOp::NotEqual, 0.3, {}, Verdict::Holds},
      {3.99999, CompareOp::GreaterEqual, 4, {}, Verdict::Holds},
      {3.99999, CompareOp::Greater, 4, {}, Verdict::Fails},
      {4.00001, CompareOp::Greater, 4, {}, Verdict::Fails},  // within the tolerance: equal, not greater
      {4.1, CompareOp::Greater, 4, {}, Verdict::Holds},
      {4.00001, CompareOp::LessEqual, 4, {}, Verdict::Holds},
      {3.99999, CompareOp::Less, 4, {}, Verdict::Fails},
      {3.9, CompareOp::Less, 4, {}, Verdict::Holds},
      {5, CompareOp::Less, 4, {}, Verdict::Fails},
      // lists and records part by part
      {Json::array({1.00001, 2, 3}), CompareOp::Equal, Json::array({1, 2, 3}), {}, Verdict::Holds},
      {Json::array({1, 2}), CompareOp::Equal, Json::array({1, 2, 3}), {}, Verdict::Fails},
      {Json::array({1, 2.5, 3}), CompareOp::NotEqual, Json::array({1, 2, 3}), {}, Verdict::Holds},
      {Json{{"wait", 0.5}, {"say", "purr"}}, CompareOp::Equal, Json{{"say", "purr"}, {"wait", 0.50001}}, {},
       Verdict::Holds},
      // text, true/false, null exactly; numbers and text never equal
      {"purr", CompareOp::Equal, "purr", {}, Verdict::Holds},
      {"purr", CompareOp::NotEqual, "meow", {}, Verdict::Holds},
      {true, CompareOp::Equal, false, {}, Verdict::Fails},
      {nullptr, CompareOp::Equal, nullptr, {}, Verdict::Holds},
      {"1", CompareOp::Equal, 1, {}, Verdict::Fails},
      {"b", CompareOp::Less, 1, {}, Verdict::CannotCompare},
      {Json::array({1}), CompareOp::GreaterEqual, 1, {}, Verdict::CannotCompare},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(compareValues(c.actual, c.op, c.expected, c.tolerance, why), c.verdict)
        << c.actual.dump() << " " << opText(c.op) << " " << c.expected.dump();
  }
}

// ---- probes --------------------------------------------------------------------------------------

TEST_F(ScenarioTest, ProbesReadRegisteredFieldsAndTransform) {
  // The expected values follow from kProbeScene. Position adds the room's 10 to the mover's 1,
  // localPosition leaves it out, and yaw is the rotation of 90. Asleep still counts as existing
  // although it is inactive. A missing object makes only the exists probe answer false; other
  // probes of it fail.
  const std::pair<const char*, Json> cases[] = {
      {"Room/Mover#ScenarioTestMover.speed", 2.5},
      {"Room/Mover#ScenarioTestMover.label", "hello"},
      {"Room/Mover#ScenarioTestMover.target", Json::array({1, 2, 3})},
      {"Room/Mover#ScenarioTestMover.target.y", 2},
      {"Room/Mover#ScenarioTestMover.actions[1].wait", 0.5},
      {"Room/Mover#ScenarioTestMover.actions[0].say", "meow"},
      {"Room/Mover#ScenarioTestMover.actions.length", 2},
      {"Room/Mover#ScenarioTestMover.target.length", 3},
      {"Room/Mover#ScenarioTestMover.actions[1]", Json{{"wait", 0.5}, {"say", "purr"}}},
      {"Probes:Room/Mover#ScenarioTestMover.speed", 2.5},
      // a base type's name finds a derived component
      {"Room/Runner#ScenarioTestMover.speed", 7},
      {"Room/Runner#ScenarioTestRunner.speed", 7},
      {"Room/Mover#Transform.position", Json::array({11, 0, 0})},
      {"Room/Mover#Transform.position.x", 11},
      {"Room/Mover#Transform.localPosition", Json::array({1, 0, 0})},
      {"Room/Mover#Transform.yaw", 90},
      {"Room/Mover#Transform.name", "Mover"},
      {"Room/Mover#Transform.tag", "Untagged"},
      {"Room/Asleep#Transform.activeSelf", false},
      {"Room/Asleep#Transform.activeInHierarchy", false},
      {"Room#Transform.activeInHierarchy", true},
      {"Room/Asleep#Transform.exists", true},
      {"Room/Nobody#Transform.exists", false},
  };
  for (const auto& [text, expected] : cases) {
    // Records are rounded first and then compared exactly, because expectJsonNear gives no
    // tolerance inside objects.
    if (expected.is_object()) EXPECT_EQ(roundedForPrint(probe(text)), expected) << text;
    else expectJsonNear(probe(text), expected, text);
  }
}

// A probe reads the world each time it is asked and keeps nothing from before. The new local x of
// -1 inside the room at 10 reads as 9.
TEST_F(ScenarioTest, ProbesFollowTheWorld) {
  SceneObject* mover = world.findByPath("Room/Mover");
  ASSERT_NE(mover, nullptr);
  mover->getComponent<ScenarioTestMover>()->label = "changed";
  mover->setLocalPosition({-1, 2, 0});
  EXPECT_EQ(probe("Room/Mover#ScenarioTestMover.label"), "changed");
  expectJsonNear(probe("Room/Mover#Transform.position"), Json::array({9, 2, 0}), "position");
  world.destroy(mover);
  // The destruction takes effect at the end of a frame, so one has to run before the object stops
  // existing.
  world.frame(0.02);
  EXPECT_EQ(probe("Room/Mover#Transform.exists"), false);
}

// These paths are well formed and name registered fields. Whether the object, the component or the
// list element is there shows only in the world, so the parse must succeed and the read must fail.
TEST_F(ScenarioTest, ProbeErrorsSayWhatIsMissing) {
  const std::pair<const char*, const char*> cases[] = {
      {"Room/Nobody#ScenarioTestMover.speed", "no object at \"Room/Nobody\" (loaded: Probes (Room, Walker))"},
      {"Room/Asleep#ScenarioTestMover.speed", "object \"Room/Asleep\" has no ScenarioTestMover component (it has none)"},
      {"Room/Mover#ScenarioTestRunner.speed",
       "object \"Room/Mover\" has no ScenarioTestRunner component (it has ScenarioTestMover)"},
      {"Room/Mover#ScenarioTestMover.actions[2].wait", "ScenarioTestMover.actions[2] is past the end (the list has 2)"},
      {"Room/Mover#ScenarioTestMover.actions[0].when", "ScenarioTestMover.actions[0] has no \"when\" (it has: wait, say)"},
      {"Room/Mover#ScenarioTestMover.label.x", "ScenarioTestMover.label is \"hello\", which has no \"x\""},
      {"Room/Mover#ScenarioTestMover.speed[0]", "ScenarioTestMover.speed is 2.5, not a list"},
      {"Other:Room/Mover#Transform.name", "no object at \"Other:Room/Mover\""},
  };
  for (const auto& [text, message] : cases) {
    ProbePath p;
    std::string error;
    // Asserted so that a path refused too early is not taken for the failure this test is about.
    ASSERT_TRUE(parseProbePath(text, p, error)) << error;
    Json value;
    EXPECT_FALSE(readProbe(world, p, value, error)) << text;
    EXPECT_THAT(error, HasSubstr(message)) << text;
  }
}

// ---- running -------------------------------------------------------------------------------------

TEST_F(ScenarioTest, UntilRunsFramesUntilTheConditionHolds) {
  // Walker goes 1 unit a second: 0.5 takes 25 physics steps, one per frame.
  RunResult r = run(R"([
    {"until": "Walker#Transform.position.x", ">=": 0.5, "timeout": 2},
    {"until": "Walker#Transform.position.x", ">=": 0.5, "timeout": 2}
  ])");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.frames, 25u);  // the second until held at once and ran no frame
  // A step whose condition holds at the start still counts as run.
  EXPECT_EQ(r.stepsRun, 2);
  expectJsonNear(probe("Walker#Transform.position.x"), 0.5, "x");
}

// The timeout is measured in game time. At scale 0.5 a frame of 0.02 s adds 0.01 s, so 1 s takes
// 100 frames; in them the walker makes 50 physics steps and gets to about 1, well short of 5.
TEST_F(ScenarioTest, UntilTimesOutInGameTime) {
  RunResult r = run(R"([
    {"timeScale": 0.5},
    {"until": "Walker#Transform.position.x", ">=": 5, "timeout": 1},
    {"print": "Walker#Transform.position.x"}
  ])");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error,
            "t.json: step 2 (until): timed out after 1 s of game time (100 frames): "
            "Walker#Transform.position.x is 0.9999996, expected >= 5");  // 50 float steps of 0.02
  // Only completed steps count, so the step that timed out is not included.
  EXPECT_EQ(r.stepsRun, 1);
  EXPECT_EQ(out.str(), "");  // nothing after the failed step ran
}

// At scale 0 neither the wait nor the timeout could ever be reached, so both steps must fail with
// a reason of their own instead of running on.
TEST_F(ScenarioTest, WaitingForGameTimeThatStandsStillFails) {
  RunResult r = run(R"([{"timeScale": 0}, {"waitSeconds": 1}])");
  EXPECT_FALSE(r.ok);
  EXPECT_THAT(r.error, HasSubstr("t.json: step 2 (waitSeconds): game time stands still (time scale 0)"));
  // This scenario sets no time scale. It meets the 0 that the first run left in the shared world.
  r = run(R"([{"until": "Walker#Transform.position.x", ">": 3, "timeout": 1}])");
  EXPECT_THAT(r.error, HasSubstr("t.json: step 1 (until): game time stands still"));
}

// 0.2 s takes 20 frames at 0.01 s of game time each, then 10 frames at 0.02 s.
TEST_F(ScenarioTest, WaitSecondsCountsScaledTime) {
  RunResult r = run(R"([{"timeScale": 0.5}, {"waitSeconds": 0.2}, {"timeScale": 1}, {"waitSeconds": 0.2}])");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.frames, 20u + 10u);
  EXPECT_NEAR(r.gameTime, 0.4, 1e-9);
}

TEST_F(ScenarioTest, FailedExpectationNamesStepProbeAndValues) {
  // Ten frames of 0.02 s bring the walker to about 0.2, so step 2 passes within the default margin
  // and step 3 is the first to fail.
  RunResult r = run(R"([
    {"waitFrames": 10},
    {"expect": "Walker#Transform.position.x", "==": 0.2},
    {"expect": "Room/Mover#ScenarioTestMover.label", "==": "bye"}
  ])");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "t.json: step 3 (expect): Room/Mover#ScenarioTestMover.label is \"hello\", expected == \"bye\"");
  EXPECT_EQ(r.stepsRun, 2);

  // No frame has run since, so the walker still stands at 0.2. The message shows the tolerance
  // because the step gave one.
  r = run(R"([{"expect": "Walker#Transform.position.x", "<": 0.1, "tolerance": 0.01}])");
  EXPECT_EQ(r.error, "t.json: step 1 (expect): Walker#Transform.position.x is 0.2, expected < 0.1 (tolerance 0.01)");
  // Ordering a text against a number is an error about the value's kind, not just an unmet
  // expectation.
  r = run(R"([{"expect": "Room/Mover#Transform.name", ">": 1}])");
  EXPECT_THAT(r.error, HasSubstr("t.json: step 1 (expect): Room/Mover#Transform.name: the value is a text"));
}

// Reading the file does not check that objects exist, so the missing one is found when the step
// runs. The first probe in the list is sound and does not save the step.
TEST_F(ScenarioTest, MissingObjectAtRunTimeStopsTheScenario) {
  RunResult r = run(R"([{"waitFrames": 1}, {"print": ["Walker#Transform.name", "Cellar/Cat#Transform.name"]}])");
  EXPECT_FALSE(r.ok);
  EXPECT_THAT(r.error, HasSubstr("t.json: step 2 (print): no object at \"Cellar/Cat\""));
}

TEST_F(ScenarioTest, PrintWritesOneJsonObjectPerLine) {
  // Step 2 lists two probes and writes two lines, which with the last print makes three. Five
  // frames give time 0.1, and waiting 0.1 s adds five more, so the last line has frame 10 and time
  // 0.2.
  RunResult r = run(R"([
    {"waitFrames": 5},
    {"print": ["Walker#Transform.position.x", "Room/Mover#ScenarioTestMover.actions[1]"]},
    {"waitSeconds": 0.1},
    {"print": "Walker#Transform.name"}
  ])");
  ASSERT_TRUE(r.ok) << r.error;
  std::vector<Json> lines;
  std::istringstream in(out.str());
  // Each line has to parse as JSON by itself.
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  ASSERT_EQ(lines.size(), 3u) << out.str();
  // Compared as text, which fixes the order of the keys and the way numbers are rounded as well as
  // the values.
  EXPECT_EQ(lines[0].dump(), R"({"frame":5,"time":0.1,"probe":"Walker#Transform.position.x","value":0.09999999})");
  EXPECT_EQ(lines[1]["value"], (Json{{"wait", 0.5}, {"say", "purr"}}));
  EXPECT_EQ(lines[2]["frame"], 10);
  EXPECT_EQ(lines[2]["time"], 0.2);
  EXPECT_EQ(lines[2]["value"], "Walker");
}

// Each press or key step runs one frame and lets go again, so two presses in a row count as two.
// The hold adds only one more, however long it lasts: 3 presses in 3 + 5 + 1 frames.
TEST_F(ScenarioTest, PressIsDownForOneFrame) {
  RunResult r = run(R"([
    {"press": "Action"}, {"press": "Action"}, {"key": "Escape"},
    {"hold": "Action"}, {"waitFrames": 5}, {"release": "Action"}, {"waitFrames": 1},
    {"expect": "Walker#ScenarioTestMover.presses", "==": 3},
    {"expect": "Walker#ScenarioTestMover.escapes", "==": 1}
  ])");
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.frames, 3u + 5u + 1u);

  // Pressing a button that is already down would give the game no new press, so the step fails
  // instead of passing unnoticed.
  r = run(R"([{"hold": "Action"}, {"press": "Action"}])");
  EXPECT_EQ(r.error, "t.json: step 2 (press): \"Action\" is held already, so it cannot go down (release it first)");
}

// The thrower fails in its third frame. Step 1 uses up frame 1, so the exception comes in the
// second frame of step 2, and the message counts frames over the whole run.
TEST_F(ScenarioTest, ExceptionFromTheGameBecomesAStepFailure) {
  world.createObject("Vase")->addComponent<ScenarioTestThrower>();
  RunResult r = run(R"([{"waitFrames": 1}, {"waitFrames": 10}])");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "t.json: step 2 (waitFrames): the game threw an exception in frame 3: the vase fell");
}

// ---- calling operations --------------------------------------------------------------------------

TEST_F(ScenarioTest, CallRunsTheOperationWithItsArgument) {
  // The two calls on Walker add up: 2 - 5 = -3. Mover is renamed before it is switched off, and
  // its label can still be probed on the inactive object. Asleep is called while inactive, which
  // must work for it to be woken.
  RunResult r = run(R"([
    {"call": "Walker#ScenarioTestMover.addPresses", "argument": 2},
    {"call": "Walker#ScenarioTestMover.addPresses", "argument": -5},
    {"call": "Room/Mover#ScenarioTestMover.rename", "argument": "Tom"},
    {"call": "Room/Runner#ScenarioTestRunner.halt"},
    {"call": "Room/Runner#ScenarioTestMover.noteValue", "argument": 0.5},
    {"call": "Room/Mover#SceneObject.SetActive", "argument": false},
    {"call": "Room/Asleep#SceneObject.SetActive", "argument": true}
  ])");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.frames, 0u);  // a call runs no frame
  EXPECT_EQ(probe("Walker#ScenarioTestMover.presses"), -3);
  EXPECT_EQ(probe("Room/Mover#ScenarioTestMover.label"), "Tom");
  // An operation of the base type, on a derived component named either way.
  EXPECT_EQ(probe("Room/Runner#ScenarioTestMover.speed"), 0);
  // The argument 0.5 reached the float parameter and was appended once.
  EXPECT_EQ(probe("Room/Runner#ScenarioTestMover.seen"), Json::array({0.5}));
  EXPECT_EQ(probe("Room/Mover#Transform.activeSelf"), false);
  EXPECT_EQ(probe("Room/Asleep#Transform.activeSelf"), true);
}

// The type and operation in these calls are known, so the file loads. Whether the object carries
// the component is settled only when the step runs.
TEST_F(ScenarioTest, CallFailsOnAMissingObjectOrComponentWhenItRuns) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"call": "Room/Nobody#ScenarioTestMover.halt"})",
       "t.json: step 1 (call): no object at \"Room/Nobody\" to call Room/Nobody#ScenarioTestMover.halt on (loaded: "
       "Probes (Room, Walker))"},
      {R"({"call": "Room/Nobody#SceneObject.SetActive", "argument": true})", "t.json: step 1 (call): no object at"},
      {R"({"call": "Room/Asleep#ScenarioTestMover.halt"})",
       "t.json: step 1 (call): object \"Room/Asleep\" has no ScenarioTestMover component (it has none)"},
      {R"({"call": "Room/Mover#ScenarioTestRunner.halt"})",
       "t.json: step 1 (call): object \"Room/Mover\" has no ScenarioTestRunner component (it has ScenarioTestMover)"},
  };
  for (const auto& [step, message] : cases) {
    // Each step stands alone in its list, so the messages always say step 1.
    RunResult r = run(std::string("[") + step + "]");
    EXPECT_FALSE(r.ok) << step;
    EXPECT_THAT(r.error, HasSubstr(message)) << step;
  }
}

// ---- probes of the preference store ---------------------------------------------------------------

TEST_F(ScenarioTest, PreferenceProbesReadWholeNumbersTextsAndAbsentKeys) {
  // The preference store belongs to the whole process. This resets it on entry and again on
  // leaving the test, also when the test returns early, so its keys do not reach other tests.
  struct EmptyStore {
    EmptyStore() { setPreferences(nullptr); }
    ~EmptyStore() { setPreferences(nullptr); }
  } empty;
  // Taken after the reset above, so it refers to the store that the probes read.
  PreferenceStore& prefs = preferences();
  prefs.setInt("level", 3);
  prefs.setInt("zero", 0);
  prefs.setString("name", "Tom");
  prefs.setString("digits", "1");  // a text that reads like a number stays a text
  // Present but empty, which must read differently from the absent key "gone", which gives null.
  prefs.setString("empty", "");
  // Contains the characters that separate the parts of other probes. After "prefs:" the whole rest
  // is the key.
  prefs.setString("a#b:c.d", "odd");
  const std::pair<const char*, Json> cases[] = {
      {"prefs:level", 3},     {"prefs:zero", 0},     {"prefs:name", "Tom"},   {"prefs:digits", "1"},
      {"prefs:empty", ""},    {"prefs:a#b:c.d", "odd"}, {"prefs:gone", nullptr},
  };
  // Compared in printed form, because JSON equality treats 3 and 3.0 as the same and this test
  // wants a whole number.
  for (const auto& [text, expected] : cases) EXPECT_EQ(probe(text).dump(), expected.dump()) << text;

  // An absent key is a value like any other here: comparing it with null holds in step 2, and the
  // run goes on to step 3.
  RunResult r = run(R"([{"expect": "prefs:level", "==": 3}, {"expect": "prefs:gone", "==": null},
                        {"expect": "prefs:name", "==": "Tim"}])");
  EXPECT_EQ(r.error, "t.json: step 3 (expect): prefs:name is \"Tom\", expected == \"Tim\"");
  r = run(R"([{"expect": "prefs:gone", "!=": null}])");
  EXPECT_EQ(r.error, "t.json: step 1 (expect): prefs:gone is null, expected != null");

  // The probe follows the store: a deleted key is absent, a key set to the other kind changes.
  prefs.deleteKey("level");
  // The key held a text until now. Setting a number replaces it, so the probe gives 7 and not "7".
  prefs.setInt("name", 7);
  EXPECT_EQ(probe("prefs:level"), nullptr);
  EXPECT_EQ(probe("prefs:name").dump(), "7");
}

// ---- read-only values ----------------------------------------------------------------------------

TEST_F(ScenarioTest, EnabledProbesReadTheOwnFlagAndWhetherTheComponentIsLive) {
  auto* mover = world.findByPath("Room/Mover")->getComponent<ScenarioTestMover>();
  // Asleep has no component in the scene text, so one is added here for that case.
  world.findByPath("Room/Asleep")->addComponent<ScenarioTestMover>();
  struct Case {
    const char* probe;
    bool value;
  };
  // Reads each probe anew, so the same helper serves before and after the switch.
  auto check = [&](std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(probe(c.probe), c.value) << c.probe;
  };
  check({{"Room/Mover#ScenarioTestMover.enabled", true},
         {"Room/Mover#ScenarioTestMover.isActiveAndEnabled", true},
         {"Room/Asleep#ScenarioTestMover.enabled", true},  // switched on, on an inactive object
         {"Room/Asleep#ScenarioTestMover.isActiveAndEnabled", false}});
  // Switching the component off turns both values false, although its object stays active.
  mover->setEnabled(false);
  check({{"Room/Mover#ScenarioTestMover.enabled", false}, {"Room/Mover#ScenarioTestMover.isActiveAndEnabled", false}});
}

// Walk has two pictures at 10 a second, so one round lasts 0.2 s. Idle leads to Walk when speed is
// above 0.1, and the trigger leads to Jump from any state. Idle and Jump have no pictures.
const char* kWalkerController = R"({"format": 1,
  "parameters": [{"name": "speed", "type": "float"}, {"name": "sneaky", "type": "bool"}, {"name": "Jump", "type": "trigger"}],
  "states": [{"name": "Idle"}, {"name": "Walk", "frames": ["walk0.svg", "walk1.svg"], "frameRate": 10}, {"name": "Jump"}],
  "transitions": [{"from": "Idle", "to": "Walk", "when": [{"param": "speed", "greater": 0.1}]},
                  {"from": "*", "to": "Jump", "when": [{"param": "Jump"}]}]})";

class ScenarioEngineValuesTest : public ScenarioTest {
 protected:
  void SetUp() override {
    // Adds the engine's own types, which this fixture creates and probes, before the base fixture
    // loads its scene.
    registerEngineComponents(Registry::global());
    ScenarioTest::SetUp();
    // Clips of the silent backend last 1 s from the time it was last told.
    silentAudioBackend().setNow(0);
    SceneObject* body = world.createObject("Body");
    animator = body->addComponent<Animator>();
    std::string error;
    auto controller = AnimatorController::parse(kWalkerController, "walker.json", error);
    // Stops the set-up before a null controller could be handed to the animator.
    ASSERT_TRUE(controller) << error;
    animator->setController(controller);
    // Only names a clip and does not start it, so tests begin with a silent source.
    world.createObject("Radio")->addComponent<AudioSource>()->clip = "sounds/radio.ogg";
  }
  Animator* animator = nullptr;
};

TEST_F(ScenarioEngineValuesTest, AnimatorStateAndParameters) {
  // Above the 0.1 that the transition needs, but the state changes only when a frame runs, so the
  // first expectation still finds Idle.
  animator->SetFloat("speed", 0.5f);
  // The first frame enters Walk at time 0, and six more bring stateTime to 0.12. That is 0.6 of
  // the 0.2 s round and lies in the second picture, which lasts from 0.1 to 0.2. The trigger stays
  // set after the call until the next frame uses it for the change to Jump, which clears it.
  RunResult r = run(R"([
    {"expect": "Body#Animator.state", "==": "Idle"},
    {"expect": "Body#Animator.parameters", "==": {"speed": 0.5, "sneaky": false, "Jump": false}},
    {"waitFrames": 1},
    {"expect": "Body#Animator.state", "==": "Walk"},
    {"waitFrames": 6},
    {"expect": "Body#Animator.stateTime", "==": 0.12},
    {"expect": "Body#Animator.normalizedTime", "==": 0.6},
    {"expect": "Body#Animator.sprite", "==": "walk1.svg"},
    {"call": "Body#Animator.SetTrigger", "argument": "Jump"},
    {"expect": "Body#Animator.parameters.Jump", "==": true},
    {"waitFrames": 1},
    {"expect": "Body#Animator.state", "==": "Jump"},
    {"expect": "Body#Animator.parameters.Jump", "==": false},
    {"expect": "Body#Animator.sprite", "==": ""}
  ])");
  EXPECT_TRUE(r.ok) << r.error;
  // Parameter names come from the controller an animator holds, so an unknown one is found when
  // the probe is read, not when the file is.
  r = run(R"([{"print": "Body#Animator.parameters.run"}])");
  EXPECT_EQ(r.error, "t.json: step 1 (print): Animator.parameters has no \"run\" (it has: speed, sneaky, Jump)");
}

TEST_F(ScenarioEngineValuesTest, AudioSourcePlaysUntilItsClipEnds) {
  // The clip lasts 1 s: it still plays after 0.9 s and has ended after 1.1 s. The second Play
  // shows that an ended source can start again, and Stop ends it without any frame in between.
  RunResult r = run(R"([
    {"expect": "Radio#AudioSource.isPlaying", "==": false},
    {"call": "Radio#AudioSource.Play"},
    {"expect": "Radio#AudioSource.isPlaying", "==": true},
    {"waitSeconds": 0.9},
    {"expect": "Radio#AudioSource.isPlaying", "==": true},
    {"waitSeconds": 0.2},
    {"expect": "Radio#AudioSource.isPlaying", "==": false},
    {"call": "Radio#AudioSource.Play"},
    {"call": "Radio#AudioSource.Stop"},
    {"expect": "Radio#AudioSource.isPlaying", "==": false}
  ])");
  EXPECT_TRUE(r.ok) << r.error;
}

// ---- loading scenes ------------------------------------------------------------------------------

class ScenarioLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestComponents();
    // Named after the running test, so tests that run at the same time do not share files.
    root = std::filesystem::path(::testing::TempDir()) /
           ("qp_scenario_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left, since TearDown would not have been
    // reached then.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "content" / "scenes");
    std::filesystem::create_directories(root / "scenarios");
    // The order gives the build indices: Hall is 0 and Bad is 1. Messages list the names in this
    // order too.
    write("content/build.json", R"({"format": 1, "scenes": [{"name": "Hall", "file": "scenes/Hall.json"},
                                                         {"name": "Bad", "file": "scenes/Bad.json"}]})");
    write("content/scenes/Hall.json", R"({"format": 1, "objects": [
      {"name": "Hall", "children": [{"name": "Cat", "components": [{"type": "ScenarioTestMover"}]}]}]})");
    // Correct JSON with a text where speed needs a number, so the failure comes from loading the
    // component and not from reading the file.
    write("content/scenes/Bad.json", R"({"format": 1, "objects": [
      {"name": "Hall", "children": [{"name": "Cat",
        "components": [{"type": "ScenarioTestMover", "fields": {"speed": "fast"}}]}]}]})");
    // Lies beside the scenario and outside the content folder, to be reached by loadFile.
    write("scenarios/extra.json", R"({"format": 1, "objects": [{"name": "Extra"}]})");
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before anyone reads it. The folder must exist already.
  void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }

  // `header` goes before "steps": e.g. "\"content\": \"../other\", ".
  RunResult runFile(const std::string& steps, const std::string& header = "") {
    // Overwrites the same file on each call, while the world stays the same for the whole test.
    write("scenarios/run.json", R"({"format": 1, "frameTime": 0.02, )" + header + R"("steps": )" + steps + "}");
    ScenarioLoad load = readScenarioFile((root / "scenarios" / "run.json").string(), builtinStepKinds());
    EXPECT_TRUE(load.ok()) << joined(load.errors);
    RunOptions options;
    // The folder whose build.json is used when the scenario names none itself.
    options.contentRoot = (root / "content").string();
    return runScenario(load.scenario, world, options);
  }

  std::filesystem::path root;
  World world;
};

TEST_F(ScenarioLoadTest, LoadsByNameIndexAndFile) {
  // An additive load keeps what is there, so Hall and Extra exist together. Loading index 0
  // without "additive" replaces both, and a frame runs before Extra is expected to be gone. The
  // last probe puts the scene's name before the path.
  RunResult r = runFile(R"([
    {"load": "Hall"},
    {"expect": "Hall/Cat#Transform.exists", "==": true},
    {"loadFile": "extra.json", "additive": true},
    {"expect": "Extra#Transform.exists", "==": true},
    {"expect": "Hall/Cat#Transform.exists", "==": true},
    {"load": 0},
    {"waitFrames": 1},
    {"expect": "Extra#Transform.exists", "==": false},
    {"expect": "Hall:Hall/Cat#Transform.exists", "==": true}
  ])");
  EXPECT_TRUE(r.ok) << r.error;
}

TEST_F(ScenarioLoadTest, LoadFailuresNameTheStepAndTheSceneProblem) {
  // The first step shows that a good scene loads from the same list, so the failure belongs to Bad
  // alone.
  RunResult r = runFile(R"([{"load": "Hall"}, {"load": "Bad"}])");
  EXPECT_FALSE(r.ok);
  EXPECT_THAT(r.error, HasSubstr("run.json: step 2 (load): scene \"Bad\" did not load:"));
  // The loader's own message is passed on, down to the object, component and field.
  EXPECT_THAT(r.error, HasSubstr("Bad.json: object \"Hall/Cat\", component \"ScenarioTestMover\", field \"speed\""));

  r = runFile(R"([{"load": "Attic"}])");
  EXPECT_THAT(r.error, HasSubstr("step 1 (load): no scene named \"Attic\" in the build list (it has: Hall, Bad)"));
  r = runFile(R"([{"load": 5}])");
  EXPECT_THAT(r.error, HasSubstr("step 1 (load): no scene at build index 5 (the build list has 2"));
  r = runFile(R"([{"loadFile": "missing.json"}])");
  EXPECT_THAT(r.error, HasSubstr("step 1 (loadFile): scene file "));
  // A loadFile path is taken relative to the scenario's folder, so the missing file is looked for
  // in scenarios and not in content.
  EXPECT_THAT(r.error, HasSubstr("scenarios/missing.json: cannot be opened"));

  // Removed after earlier runs in this same world have used it. The next run must notice, so it
  // cannot rely on the list that was read before.
  std::filesystem::remove(root / "content" / "build.json");
  r = runFile(R"([{"load": "Hall"}])");
  EXPECT_THAT(r.error, HasSubstr("step 1 (load): the build list cannot be read:"));
}

TEST_F(ScenarioLoadTest, AScenarioNamesItsOwnContentFolder) {
  // A second content folder with a build list of its own. "../other" leads to it from the folder
  // the scenario lies in.
  std::filesystem::create_directories(root / "other" / "scenes");
  write("other/build.json", R"({"format": 1, "scenes": [{"name": "Attic", "file": "scenes/Attic.json"}]})");
  write("other/scenes/Attic.json", R"({"format": 1, "objects": [{"name": "Trunk"}]})");
  // The run's own content folder (options.contentRoot) holds Hall; the scenario's holds Attic.
  RunResult r = runFile(R"([{"load": "Attic"}, {"expect": "Attic:Trunk#Transform.exists", "==": true},
                            {"load": "Hall"}])",
                        R"("content": "../other", )");
  // Attic loads and is found. Hall then fails, which shows that the scenario's folder replaces the
  // run's folder and is not added to it.
  EXPECT_EQ(r.stepsRun, 2) << r.error;
  EXPECT_THAT(r.error, HasSubstr("step 3 (load): no scene named \"Hall\" in the build list (it has: Attic)"));
}

// The game's own operations find the build list from the first step, as they do in the game:
// here an operation starts loading build index 0 with no load step before it.
TEST_F(ScenarioLoadTest, OperationsFindTheBuildListWithoutALoadStep) {
  write("scenarios/loader.json", R"({"format": 1, "objects": [{"name": "Loader", "components": [{"type": "ScenarioTestLoader"}]}]})");
  // The operation only begins the load, so the scenario waits with until, and the timeout bounds
  // that wait.
  RunResult r = runFile(R"([
    {"loadFile": "loader.json"},
    {"call": "Loader#ScenarioTestLoader.open", "argument": 0},
    {"until": "Hall:Hall/Cat#Transform.exists", "==": true, "timeout": 1}
  ])");
  EXPECT_TRUE(r.ok) << r.error;

  // This entry has a name but no file. The scenario has no load step of its own, yet the run must
  // fail before its first step, hence stepsRun 0.
  write("content/build.json", R"({"format": 1, "scenes": [{"name": "Hall"}]})");
  r = runFile(R"([{"loadFile": "loader.json"}])");
  EXPECT_EQ(r.stepsRun, 0);
  EXPECT_THAT(r.error, HasSubstr("run.json: the build list cannot be read: "));
  EXPECT_THAT(r.error, HasSubstr("build.json: scene 0 needs a \"name\" and a \"file\""));
}

// A route cut short: the first steps of another scenario, then the file's own. The route's
// steps keep their paths and their frame time, and a failure names the file it was written in.
class ScenarioStartWithTest : public ScenarioLoadTest {
 protected:
  void SetUp() override {
    ScenarioLoadTest::SetUp();
    std::filesystem::create_directories(root / "routes");
    // The last step expects Extra to be absent although step 2 has loaded it, so it fails on
    // purpose when reached. Taking three steps passes and taking all four does not, which shows
    // exactly where the route was cut. Its path to extra.json is relative to routes, not to the
    // scenario that borrows it.
    write("routes/route.json", R"({"format": 1, "frameTime": 0.05, "steps": [
      {"load": "Hall"},
      {"loadFile": "../scenarios/extra.json", "additive": true},
      {"axis": "Horizontal", "value": 1},
      {"expect": "Extra#Transform.exists", "==": false}]})");
  }
  // startWith is inserted as raw JSON, so cases can pass malformed values. The file gives no frame
  // time and has to get it from the route.
  ScenarioLoad read(const std::string& startWith, const std::string& steps) {
    write("scenarios/cut.json",
          R"({"format": 1, "startWith": )" + startWith + R"(, "steps": )" + steps + "}");
    return readScenarioFile((root / "scenarios" / "cut.json").string(), builtinStepKinds());
  }
  // Runs in the fixture's world, unlike the loop below, which makes a new world for each pass.
  RunResult run(const ScenarioLoad& load) {
    RunOptions options;
    options.contentRoot = (root / "content").string();
    return runScenario(load.scenario, world, options);
  }
};

TEST_F(ScenarioStartWithTest, RunsTheFirstStepsOfTheRouteThenItsOwn) {
  const std::string own = R"([{"expect": "Extra#Transform.exists", "==": true}, {"releaseAll": true}])";
  // The same cut written twice: 3 of the route's 4 steps are 75%.
  for (const char* count : {"3", R"("75%")"}) {
    ScenarioLoad load = read(std::string(R"({"scenario": "../routes/route.json", "steps": )") + count + "}", own);
    ASSERT_TRUE(load.ok()) << joined(load.errors);
    // Taken from the route, since the scenario itself has none.
    EXPECT_DOUBLE_EQ(load.scenario.frameTime, 0.05);
    // Three steps from the route and two of its own.
    EXPECT_EQ(load.scenario.steps.size(), 5u) << count;
    // In a shared world, the Extra loaded in the first pass could satisfy the expectation of the
    // second.
    World fresh;
    RunOptions options;
    options.contentRoot = (root / "content").string();
    RunResult r = runScenario(load.scenario, fresh, options);
    EXPECT_TRUE(r.ok) << r.error;
    // The route's third step had set the axis to 1, so 0 shows both that the own steps ran after
    // it and that releaseAll let go of what the route held.
    EXPECT_EQ(fresh.input().getAxisRaw("Horizontal"), 0) << "released by releaseAll";
  }
  // Failures name the file the step was written in.
  RunResult r = run(read(R"({"scenario": "../routes/route.json", "steps": 4})", own));
  EXPECT_THAT(r.error, HasSubstr("route.json: step 4 (expect): Extra#Transform.exists is true"));
  // With only the route's first step Extra is never loaded by this scenario, so its own first step
  // fails. That step is numbered from 1 in its own file, not as step 2 of the joined list.
  r = run(read(R"({"scenario": "../routes/route.json", "steps": 1})", own));
  EXPECT_THAT(r.error, HasSubstr("cut.json: step 1 (expect): Extra#Transform.exists is false"));
}

// The route has 4 steps, so 5 is one too many, and 0 would still be allowed by the range in the
// message. The errors come from reading, before anything runs.
TEST_F(ScenarioStartWithTest, BadStartsAreErrorsOfTheFile) {
  // Starts with cut.json, the very file that will start with it. Only one level is permitted, so
  // reading ends with an error instead of going round in a circle.
  write("scenarios/loop.json", R"({"format": 1, "startWith": {"scenario": "cut.json", "steps": 1}, "steps": [{"waitFrames": 1}]})");
  const std::pair<std::string, std::string> cases[] = {
      {R"({"scenario": "../routes/route.json", "steps": 5})", R"("steps" must be a whole number of steps from 0 to 4)"},
      {R"({"scenario": "../routes/route.json", "steps": "150%"})", R"(or a share such as "50%", found "150%")"},
      {R"({"scenario": "../routes/route.json", "steps": "half"})", R"(or a share such as "50%", found "half")"},
      {R"({"scenario": "../routes/route.json"})", R"("startWith": must be {"scenario": PATH, "steps": N or "P%"})"},
      {R"({"scenario": "../routes/route.json", "steps": 1, "then": 2})", R"("startWith": unknown key "then")"},
      {R"({"scenario": "../routes/none.json", "steps": 1})", "none.json: cannot be opened"},
      {R"({"scenario": "loop.json", "steps": 1})",
       R"(loop.json: "startWith": a scenario that another starts with cannot start with one itself)"},
  };
  for (const auto& [startWith, message] : cases) {
    // Rewrites cut.json for each case. The own step is always sound, so the errors come from
    // startWith.
    ScenarioLoad load = read(startWith, R"([{"waitFrames": 1}])");
    EXPECT_THAT(joined(load.errors), HasSubstr(message)) << startWith;
  }
}

}  // namespace
}  // namespace qp

// ---- clicking interface objects ------------------------------------------------------------------

namespace qp {
namespace {

// Go sits in the middle of the screen, and its click sets Flag on with a fixed true, so clicking
// twice does not switch it off again. Volume reports its value to the ScenarioTestMover on the
// same object. Cover stretches over the whole canvas and comes last, so once it is active it takes
// the presses meant for the others. It starts inactive.
const char* kClickScene = R"({"format": 1, "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Flag", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [600, 0]}}, {"type": "Toggle"}]},
    {"name": "Go", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [300, 100]}}, {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [{"target": "Canvas/Flag", "component": "Toggle", "method": "setIsOn", "argument": true}]}}]},
    {"name": "Volume", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [0, -300], "sizeDelta": [400, 50]}}, {"type": "Image"},
      {"type": "Slider", "fields": {"maxValue": 10, "value": 5,
                                    "onValueChanged": [{"target": "Canvas/Volume", "component": "ScenarioTestMover", "method": "noteValue"}]}},
      {"type": "ScenarioTestMover"}]},
    {"name": "Cover", "active": false, "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}, {"type": "Image"}]}
  ]}]})";

class ScenarioClickTest : public ::testing::Test {
 protected:
  // Both sets of types are needed before loading, as Volume mixes engine components with the
  // test's own.
  void SetUp() override {
    registerEngineComponents(Registry::global());
    registerTestComponents();
    std::string error;
    ASSERT_TRUE(SceneManager::of(world).loadSceneText(kClickScene, "Menu", LoadMode::Single, &error)) << error;
  }
  // Like the run of the other fixture, but errors begin with "click.json" and no output is
  // collected. The world is kept between calls.
  RunResult run(const std::string& steps) {
    ScenarioLoad load = parseScenarioText(R"({"format": 1, "frameTime": 0.02, "steps": )" + steps + "}", "click.json", ".",
                                          builtinStepKinds());
    EXPECT_TRUE(load.ok()) << joined(load.errors);
    return runScenario(load.scenario, world, RunOptions{});
  }
  World world;
};

// A click is aimed at the middle of the object and goes to whatever lies on top there. It must
// fail, naming what is in the way, if that is something else, and it must refuse an inactive
// target.
TEST_F(ScenarioClickTest, ClickGoesThroughHitTesting) {
  RunResult ok = run(R"([{"click": "Canvas/Go"}, {"expect": "Canvas/Flag#Toggle.isOn", "==": true}])");
  EXPECT_TRUE(ok.ok) << ok.error;

  struct Case {
    const char* before;
    const char* message;
  } cases[] = {
      {"Canvas/Cover", "click.json: step 1 (click): a click at (960, 540), the middle of \"Canvas/Go\", lands on \"Canvas/Cover\""},
      {"Canvas/Go", "click.json: step 1 (click): \"Canvas/Go\" is not active, so it cannot be clicked"},
  };
  for (const auto& c : cases) {
    SceneObject* o = world.findByPath(c.before);
    // Flips the object's state, which serves both cases: Cover is inactive and gets switched on,
    // while Go is active and gets switched off.
    o->setActive(!o->activeSelf());
    RunResult r = run(R"([{"click": "Canvas/Go"}])");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.message);
    // Flipping again restores the start, so the next case differs from it in one object only.
    o->setActive(!o->activeSelf());
  }
}

// ---- holding, dragging and releasing the pointer ----------------------------------------------------
// Volume is a slider from 0 to 10, 400 pixels wide with its middle at (960, 240); it notes every
// value it reports in its ScenarioTestMover's "seen".

TEST_F(ScenarioClickTest, DragMovesTheHeldPointerInEvenStepsOneFrameEach) {
  // The slider spans x 760 to 1160. Holding at 760 gives 0, and dragging to 1060 in three frames
  // passes 860, 960 and 1060, which are 2.5, 5 and 7.5. Holding at 1160 then gives 10, and the
  // drag to 860 gives 2.5. The releases add no value, since the pointer has not moved since the
  // drag.
  RunResult r = run(R"([
    {"pointerHold": "Canvas/Volume", "offset": [-200, 0]},
    {"pointerDrag": "Canvas/Volume", "offset": [100, 0], "frames": 3},
    {"pointerRelease": true},
    {"expect": "Canvas/Volume#Slider.value", "==": 7.5},
    {"expect": "Canvas/Volume#ScenarioTestMover.seen", "==": [0, 2.5, 5, 7.5]},
    {"pointerHold": [1160, 240]},
    {"pointerDrag": [860, 240]},
    {"pointerRelease": [860, 240]},
    {"expect": "Canvas/Volume#ScenarioTestMover.seen", "==": [0, 2.5, 5, 7.5, 10, 2.5]}
  ])");
  EXPECT_TRUE(r.ok) << r.error;
  // Three frames for the first drag and one for the second, which names no number. Holding and
  // releasing run none.
  EXPECT_EQ(r.frames, 3u + 1u);
}

TEST_F(ScenarioClickTest, PressAndReleaseClickWhereTheyLand) {
  // A press at a point over the button clicks it, and runs one frame.
  RunResult r = run(R"([{"pointerPress": [960, 540]}, {"expect": "Canvas/Flag#Toggle.isOn", "==": true}])");
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.frames, 1u);

  // Held on the button, released after a panel came over it: the release lands on the panel,
  // and nothing is clicked.
  world.findByPath("Canvas/Flag")->getComponent<Toggle>()->setIsOn(false);
  // Press and release have to land on the same object to make a click. Flag was switched off
  // above, so a click getting through would be seen.
  r = run(R"([
    {"pointerHold": "Canvas/Go"},
    {"call": "Canvas/Cover#SceneObject.SetActive", "argument": true},
    {"pointerRelease": "Canvas/Go"},
    {"expect": "Canvas/Flag#Toggle.isOn", "==": false}
  ])");
  EXPECT_TRUE(r.ok) << r.error;
  // Hidden again, or it would take both presses of the next scenario.
  world.findByPath("Canvas/Cover")->setActive(false);

  // Two pointers at once: the second one clicks while the first holds the slider.
  r = run(R"([
    {"pointerHold": "Canvas/Volume"},
    {"pointerHold": "Canvas/Go", "pointer": 1},
    {"pointerRelease": true, "pointer": 1},
    {"pointerRelease": true},
    {"expect": "Canvas/Flag#Toggle.isOn", "==": true}
  ])");
  EXPECT_TRUE(r.ok) << r.error;
}

// Most of these steps are refused because of the pointer's state or because of what lies on the
// screen, neither of which is known while the file is read. A pointer other than the first is
// named by its number in the message.
TEST_F(ScenarioClickTest, PointerStepsFailClearly) {
  struct Case {
    const char* steps;
    const char* message;
  } cases[] = {
      {R"([{"pointerDrag": [10, 10]}])",
       "click.json: step 1 (pointerDrag): the pointer is not held down (hold it first with pointerHold)"},
      {R"([{"pointerHold": [10, 10]}, {"pointerRelease": true}, {"pointerRelease": true}])",
       "click.json: step 3 (pointerRelease): the pointer is not held down"},
      {R"([{"pointerHold": [10, 10], "pointer": 3}, {"pointerHold": [20, 10], "pointer": 3}])",
       "click.json: step 2 (pointerHold): pointer 3 is held down already (release it first with pointerRelease)"},
      {R"([{"pointerHold": [10, 10]}, {"pointerPress": "Canvas/Go"}])",
       "click.json: step 2 (pointerPress): the pointer is held down already"},
      {R"([{"pointerHold": [10, 10]}, {"click": "Canvas/Go"}])",
       "click.json: step 2 (click): the pointer is held down already"},
      {R"([{"call": "Canvas/Cover#SceneObject.SetActive", "argument": true}, {"pointerHold": "Canvas/Volume", "offset": [-200, 0]}])",
       "click.json: step 2 (pointerHold): a press at (760, 240), (-200, 0) from the middle of \"Canvas/Volume\", lands on "
       "\"Canvas/Cover\""},
      {R"([{"call": "Canvas/Go#SceneObject.SetActive", "argument": false}, {"pointerPress": "Canvas/Go"}])",
       "click.json: step 2 (pointerPress): \"Canvas/Go\" is not active, so it cannot be pressed"},
      {R"([{"pointerHold": "Canvas/Gone"}])", "click.json: step 1 (pointerHold): no active object \"Canvas/Gone\" to press"},
  };
  for (const auto& c : cases) {
    // Several cases end with a pointer still down, and the next one can hold the same pointer in
    // its first step. What one run holds therefore does not carry over to the next.
    RunResult r = run(c.steps);
    EXPECT_FALSE(r.ok) << c.steps;
    EXPECT_THAT(r.error, HasSubstr(c.message)) << c.steps;
    // Each case starts from the same screen.
    world.findByPath("Canvas/Cover")->setActive(false);
    // Some cases show Cover or hide Go before they fail. Without putting both back, a later case
    // would meet the wrong obstacle.
    world.findByPath("Canvas/Go")->setActive(true);
  }
}

}  // namespace
}  // namespace qp
