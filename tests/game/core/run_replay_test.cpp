// A level played by a scenario is recorded through the run recorder, as the window records the
// player; the recording, replayed headless on a fresh world and an empty store, must end in the
// same state: the recording's own checks (the player's place, the script's step, the screens)
// hold at its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "engine/appsupport/Application.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Preferences.h"
#include "engine/scenario/RunRecorder.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/scenario/StepKinds.h"
#include "engine/scene/JsonText.h"
#include "engine/scene/Registry.h"
#include "engine/startup/GameSession.h"
#include "engine/startup/StartupHooks.h"
#include "game/GameRegistry.h"
#include "game/ui/KeepRunButton.h"

namespace qp::game {
namespace {

const bool kRegistered = [] {
  registerComponents(Registry::global());
  return true;
}();

constexpr const char* kVersion = "7.7.7";

// What `run-scenario` sets up before a scenario: the game's services for the content folder.
void startAsScenario(World& world, bool firstStart) {
  GameStart start;
  start.contentDir = QP_GAME_CONTENT_DIR;
  start.dataDir = ::testing::TempDir();
  start.firstStart = firstStart;
  std::ostringstream err;
  ASSERT_TRUE(runStartupHooks(StartupPhase::BeforeScenario, world, start, err)) << err.str();
}

struct Played {
  RunResult result;
  Json recording;
};

// Runs a scenario of the game's on a world that records, and takes the recording at its end.
// `atEnd` sees the world before it goes.
Played recordScenario(const std::string& name, const std::string& keepFolder = "",
                      const std::function<void(World&)>& atEnd = nullptr) {
  MemoryPreferenceStore store;
  setPreferences(&store);
  Played played;
  {
    World world;
    RunRecorder& recorder = world.extension<RunRecorder>();
    recorder.setGameVersion(kVersion);
    recorder.setKeepFolder(keepFolder);
    // The menu runs a while before the level, as it does for a player: the level's start is
    // recorded far from the world's.
    std::string text, error;
    Json doc;
    const std::string path = std::string(QP_SCENARIO_DIR) + "/" + name;
    EXPECT_TRUE(readTextFile(path, text, error) && parseJsonWithComments(text, doc, error)) << error;
    doc["steps"].insert(doc["steps"].begin() + 1, Json{{"waitSeconds", 3.37}});
    ScenarioLoad load = parseScenario(doc, path, QP_SCENARIO_DIR, builtinStepKinds());
    EXPECT_TRUE(load.ok()) << (load.errors.empty() ? "" : load.errors.front());
    startAsScenario(world, load.scenario.firstStart);
    RunOptions options;
    options.contentRoot = QP_GAME_CONTENT_DIR;
    played.result = runScenario(load.scenario, world, options);
    played.recording = recorder.recording();
    if (atEnd) atEnd(world);
  }
  setPreferences(nullptr);
  return played;
}

RunResult replay(const Json& recording, const std::string& version) {
  MemoryPreferenceStore store;  // empty: the recording brings the stored progress it began with
  setPreferences(&store);
  RunResult result;
  {
    World world;
    ScenarioLoad load = parseScenario(recording, "replay.json", ".", builtinStepKinds());
    EXPECT_TRUE(load.ok()) << (load.errors.empty() ? "" : load.errors.front());
    startAsScenario(world, load.scenario.firstStart);
    RunOptions options;
    options.contentRoot = QP_GAME_CONTENT_DIR;
    options.gameVersion = version;
    if (load.ok()) result = runScenario(load.scenario, world, options);
  }
  setPreferences(nullptr);
  return result;
}

std::set<std::string> checkedProbes(const Json& recording) {
  std::set<std::string> out;
  for (const Json& step : recording.at("steps"))
    if (step.contains("expect")) out.insert(step.at("expect").get<std::string>());
  return out;
}

class RunReplay : public ::testing::TestWithParam<const char*> {};

TEST_P(RunReplay, EndsInTheRecordedState) {
  const std::string scenario = std::string(GetParam()) + ".json";
  const Played played = recordScenario(scenario);
  ASSERT_TRUE(played.result.ok) << played.result.error;
  ASSERT_TRUE(played.recording.is_object()) << "no level run began";

  const std::string level = played.recording.at("recorded").at("level").dump();
  const std::set<std::string> checked = checkedProbes(played.recording);
  for (const std::string probe : {"Player#Transform.position", "Script#LevelEditor.actionID", "Player#Player.win"})
    EXPECT_TRUE(checked.count("Level" + level + ":" + probe)) << probe << " is not among the end checks";
  EXPECT_TRUE(checked.count("Canvas/WinMenu#Transform.activeSelf"));
  EXPECT_TRUE(checked.count("prefs:GameData"));

  const RunResult replayed = replay(played.recording, kVersion);
  EXPECT_TRUE(replayed.ok) << replayed.error;
  EXPECT_GT(replayed.frames, 100u);

  // The checks have teeth: without the cat's steering the replay ends elsewhere.
  Json unsteered = played.recording;
  for (Json& step : unsteered.at("steps"))
    if (step.contains("inputTrack")) {
      Json kept = Json::array();
      for (const Json& entry : step["inputTrack"])
        if (entry[1] != "axis") kept.push_back(entry);
      step["inputTrack"] = kept;
    }
  const RunResult diverged = replay(unsteered, kVersion);
  EXPECT_FALSE(diverged.ok);
  EXPECT_NE(diverged.error.find("expected =="), std::string::npos) << diverged.error;
  if (const char* dump = std::getenv("QP_DUMP_RECORDING")) {
    std::ofstream(std::string(dump) + "/" + GetParam() + ".json") << recordingText(played.recording);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, RunReplay, ::testing::Values("level2_lose_caught", "level3_win", "level4_win"));

TEST(RunReplayVersion, AnotherVersionsRecordingIsRefusedNamingBoth) {
  const Played played = recordScenario("level3_win.json");
  ASSERT_TRUE(played.recording.is_object());
  const RunResult result = replay(played.recording, "7.8.0");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.frames, 0u);
  EXPECT_NE(result.error.find("recorded by version 7.7.7"), std::string::npos) << result.error;
  EXPECT_NE(result.error.find("this is version 7.8.0"), std::string::npos) << result.error;
}

// Where runs are kept (the window), the win screen's button writes the run into the folder as a
// recording that reads back; where they are not (headless), the button is not shown.
TEST(KeepRun, TheWinScreenKeepsTheRunWhereRunsAreKept) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(::testing::TempDir()) / "qp-keep-run" / "replays";
  fs::remove_all(folder.parent_path());
  std::string kept;
  bool shownHeadless = true;
  recordScenario("level3_win.json", "", [&](World& world) {
    shownHeadless = world.findByPath("Canvas/WinMenu/Panel/KeepRun/Button")->activeSelf();
  });
  EXPECT_FALSE(shownHeadless);
  recordScenario("level3_win.json", folder.string(), [&](World& world) {
    SceneObject* button = world.findByPath("Canvas/WinMenu/Panel/KeepRun/Button");
    ASSERT_TRUE(button && button->activeInHierarchy());
    KeepRunButton* keep = world.findByPath("Canvas/WinMenu/Panel/KeepRun")->getComponent<KeepRunButton>();
    keep->Keep();
    kept = keep->lastKept;
    EXPECT_TRUE(world.findByPath("Canvas/WinMenu/Panel/KeepRun/Kept")->activeSelf());
  });
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(fs::path(kept).parent_path(), folder);
  EXPECT_EQ(fs::path(kept).filename().string().rfind("level-3-", 0), 0u) << kept;
  const ScenarioLoad load = readScenarioFile(kept, builtinStepKinds());
  ASSERT_TRUE(load.ok()) << load.errors.front();
  EXPECT_EQ(load.scenario.recordedVersion, kVersion);
  fs::remove_all(folder.parent_path());
}

}  // namespace
}  // namespace qp::game
