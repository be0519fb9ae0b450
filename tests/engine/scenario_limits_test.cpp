// Scenarios that would never end: waits beyond sane limits are refused when the file is read or,
// when they depend on the time scale, before the step runs a frame; and every run has an overall
// limit of frames, "maxFrames".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/scenario/StepKinds.h"

namespace qp {
namespace {

using ::testing::HasSubstr;

// header is placed as it stands in front of "steps", so when given it must end in a comma, as in
// "maxFrames": 50 followed by a comma.
std::string scenario(const std::string& steps, const std::string& header = "") {
  return R"({"format": 1, "frameTime": 0.02, )" + header + R"("steps": )" + steps + "}";
}

// Joins the errors into one text, so a search finds a message whichever error holds it.
std::string allErrors(const ScenarioLoad& load) {
  std::string s;
  for (const auto& e : load.errors) s += e + "\n";
  return s;
}

// The values include ones a narrowing conversion could make look small: 4294967297.5 would become
// 1 if cut to a 32-bit whole number. The expected texts stop at "must be", so they pin the file,
// step and key but not the wording of the range.
TEST(ScenarioLimits, WaitsBeyondSaneLimitsAreErrorsOfTheFile) {
  const std::pair<std::string, std::string> cases[] = {
      {scenario(R"([{"waitFrames": 1000000000000}])"), "t.json: step 1 (waitFrames): \"waitFrames\" must be"},
      {scenario(R"([{"waitFrames": 18446744073709551615}])"), "t.json: step 1 (waitFrames): \"waitFrames\" must be"},
      {scenario(R"([{"waitSeconds": 1e300}])"), "t.json: step 1 (waitSeconds): \"waitSeconds\" must be"},
      {scenario(R"([{"until": "A#Transform.exists", "==": true, "timeout": 1e300}])"),
       "t.json: step 1 (until): \"timeout\" must be"},
      {scenario(R"([{"until": "A#Transform.exists", "==": true, "realTimeout": 1e9}])"),
       "t.json: step 1 (until): \"realTimeout\" must be"},
      {scenario(R"([{"until": "A#Transform.exists", "==": true, "realTimeout": 1, "timeout": 1}])"),
       "t.json: step 1 (until): takes \"timeout\" (game time) or \"realTimeout\" (real time), not both"},
      {scenario(R"([{"waitFrames": 1}])", R"("maxFrames": 0, )"), "t.json: \"maxFrames\" must be"},
      {scenario(R"([{"waitFrames": 1}])", R"("maxFrames": 100000000000, )"), "t.json: \"maxFrames\" must be"},
      {scenario(R"([{"waitFrames": 1}])", R"("maxFrames": 4294967297.5, )"), "t.json: \"maxFrames\" must be"},
  };
  for (const auto& [text, message] : cases) {
    ScenarioLoad load = parseScenarioText(text, "t.json", ".", builtinStepKinds());
    EXPECT_FALSE(load.ok()) << text;
    EXPECT_THAT(allErrors(load), HasSubstr(message)) << text;
  }
  // The counterpart to the refused files: a sensible limit loads and arrives in the scenario
  // unchanged.
  ScenarioLoad load = parseScenarioText(scenario(R"([{"waitFrames": 1}])", R"("maxFrames": 5000, )"), "t.json", ".",
                                        builtinStepKinds());
  ASSERT_TRUE(load.ok()) << allErrors(load);
  EXPECT_EQ(load.scenario.maxFrames, 5000u);
}

struct RunCase {
  const char* name;
  std::string text;
  // Only a part of the message, as the limit itself is left out where it is the default.
  std::string error;        // the run fails with this
  std::uint64_t frames;     // after this many frames
};

// A wait that cannot fit is refused before its first frame: after 30 of 50 frames only 20 are
// left, so a second wait of 30 stops the run at 30, not 50. A drag of 30 frames is not refused
// beforehand; after 5 frames of waiting it runs 15 and then meets the limit of 20. At scale
// 1e-300, one second of game time would need about 1e300 real seconds.
TEST(ScenarioLimits, RunsStopAtTheirFrameLimitAndRefuseWaitsThatCannotFitIt) {
  const RunCase cases[] = {
      {"WaitLongerThanTheLimit", scenario(R"([{"waitFrames": 100}])", R"("maxFrames": 50, )"),
       "t.json: step 1 (waitFrames): 100 frames would pass the run's limit of 50 frames (\"maxFrames\"; 50 are left)",
       0},
      {"WaitLongerThanWhatIsLeft", scenario(R"([{"waitFrames": 30}, {"waitFrames": 30}])", R"("maxFrames": 50, )"),
       "t.json: step 2 (waitFrames): 30 frames would pass the run's limit of 50 frames (\"maxFrames\"; 20 are left)",
       30},
      {"GameTimeThatCrawls", scenario(R"([{"timeScale": 1e-300}, {"waitSeconds": 1}])"),
       "t.json: step 2 (waitSeconds): 1 s of game time at time scale 1e-300 would pass the run's limit of", 0},
      {"TimeoutThatCrawls",
       scenario(R"([{"timeScale": 1e-300}, {"until": "A#Transform.exists", "==": true, "timeout": 3}])"),
       "t.json: step 2 (until): the timeout of 3 s of game time at time scale 1e-300 would pass the run's limit of", 0},
      {"StepThatRunsIntoTheLimit",
       scenario(R"([{"waitFrames": 5}, {"pointerHold": [10, 10]}, {"pointerDrag": [500, 10], "frames": 30}])",
                R"("maxFrames": 20, )"),
       "t.json: step 3 (pointerDrag): the run reached its limit of 20 frames (\"maxFrames\")", 20},
  };
  for (const auto& c : cases) {
    ScenarioLoad load = parseScenarioText(c.text, "t.json", ".", builtinStepKinds());
    // These files are well formed. What is wrong with them depends on the frames left or on the
    // time scale, which are known only during the run.
    ASSERT_TRUE(load.ok()) << c.name << ": " << allErrors(load);
    World world;
    RunResult r = runScenario(load.scenario, world, RunOptions{});
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_THAT(r.error, HasSubstr(c.error)) << c.name;
    EXPECT_EQ(r.frames, c.frames) << c.name;
  }
}

// With no "maxFrames" in the file the loader must still set a limit, above zero and no higher than
// the largest one a file may ask for.
TEST(ScenarioLimits, EveryRunHasAFrameLimitByDefault) {
  ScenarioLoad load = parseScenarioText(scenario(R"([{"waitFrames": 1}])"), "t.json", ".", builtinStepKinds());
  ASSERT_TRUE(load.ok());
  EXPECT_GT(load.scenario.maxFrames, 0u);
  EXPECT_LE(load.scenario.maxFrames, kMaxScenarioFrames);
}

}  // namespace
}  // namespace qp
