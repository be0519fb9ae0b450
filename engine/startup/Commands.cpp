/*
 * Turns a scenario run or a content check into text lines and an exit code for the front end. A
 * scenario run passes a series of gates: data folder, scenario file, recorded version, start-up
 * hooks, then the run itself. The first gate that fails ends the command with kExitFailed, and its
 * reason is on `err`. The preference store must be installed before the world exists and must
 * outlast it, so the order of the locals matters.
 */
#include "engine/startup/Commands.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <system_error>

#include "engine/appsupport/ProgramName.h"
#include "engine/core/World.h"
#include "engine/prefs/FilePreferenceStore.h"
#include "engine/prefs/Preferences.h"
#include "engine/scenario/Probe.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/scenario/StepKinds.h"
#include "engine/startup/ContentChecker.h"
#include "engine/startup/DataPaths.h"
#include "engine/startup/GameSession.h"
#include "engine/startup/StartupHooks.h"

namespace qp {

int runScenarioCommand(const RunScenarioRequest& request, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  // A folder that already exists is no error here; `ec` is set only when the path cannot be made
  // into a folder.
  std::filesystem::create_directories(request.dataDir, ec);
  if (ec) {
    err << programName() << ": the data folder " << request.dataDir << " cannot be made: " << ec.message() << '\n';
    return kExitFailed;
  }
  ScenarioLoad load = readScenarioFile(request.scenarioFile, builtinStepKinds());
  if (!load.ok()) {
    for (const auto& e : load.errors) err << e << '\n';
    return kExitFailed;
  }
  // An empty string means the run may go on. Asking before the store is opened keeps a refused
  // recording away from the player's preferences file.
  if (std::string refused = refusedRecording(load.scenario, request.gameVersion); !refused.empty()) {
    err << refused << '\n';
    return kExitFailed;
  }
  // The store is open for the whole run, as it is in the game; a damaged file is reported
  // (and set aside by the store), never a reason to stop.
  std::unique_ptr<PreferenceStore> prefs;
  if (load.scenario.recorded.is_null()) {
    auto file = std::make_unique<FilePreferenceStore>(prefsFileIn(request.dataDir));
    for (const auto& p : file->problems()) err << programName() << ": preferences: " << p << '\n';
    prefs = std::move(file);
  } else {
    prefs = std::make_unique<MemoryPreferenceStore>();
  }
  setPreferences(prefs.get());
  // Locals are destroyed in reverse order, also on the early returns below: first `world`, whose
  // last callbacks still find the store, then this guard, which clears the global pointer, then
  // `prefs`. Moving this below `world` would take the store away while the world is still ending.
  struct Uninstall {
    ~Uninstall() { setPreferences(nullptr); }
  } uninstall;
  World world;
  // What the game's own start-up would have set up (its platform services), on the folders the
  // scenario runs on.
  GameStart start;
  // A content folder named by the scenario wins over the one in the request for the hooks.
  start.contentDir = load.scenario.content.empty() ? request.contentDir : load.scenario.content;
  start.dataDir = request.dataDir;
  start.firstStart = load.scenario.firstStart;
  if (!runStartupHooks(StartupPhase::BeforeScenario, world, start, err)) return kExitFailed;
  RunOptions options;
  options.contentRoot = request.contentDir;
  options.out = &out;
  options.gameVersion = request.gameVersion;
  RunResult result = runScenario(load.scenario, world, options);
  if (!result.ok) {
    err << result.error << '\n';
    return kExitFailed;
  }
  err << request.scenarioFile << ": passed, " << result.stepsRun << " steps in " << result.frames << " frames ("
      << describeValue(Json(result.gameTime)) << " s of game time)\n";
  return kExitOk;
}

// Only errors decide the exit code: a folder with three warnings and no error prints the warnings
// and still returns kExitOk.
int checkContentCommand(const std::string& contentDir, std::ostream& out) {
  ContentCheckReport report = checkContent(contentDir);
  for (const auto& e : report.errors) out << e << '\n';
  for (const auto& w : report.warnings) out << "warning: " << w << '\n';
  // Adds the plural s for every number but one: 0 gives "0 errors", 1 gives "1 error".
  auto count = [](std::size_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
  };
  out << contentDir << ": " << count(report.sceneFiles, "scene file") << ", "
      << count(report.templateFiles, "template file") << " and " << count(report.controllerFiles, "animator controller")
      << " checked, " << count(report.errors.size(), "error") << '\n';
  return report.ok() ? kExitOk : kExitFailed;
}

}  // namespace qp
