#include "engine/scenario/ScenarioRunner.h"

#include <exception>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"
#include "engine/scenario/Probe.h"
#include "engine/scenario/RunRecorder.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/PointerEvents.h"

namespace qp {

ScenarioRun::ScenarioRun(World& world, const Scenario& scenario, const RunOptions& options)
    : world_(world), scenario_(scenario), options_(options), frameTime_(scenario.frameTime) {
  SceneManager::of(world_).setWaitForLoads(true);
}

ScenarioRun::~ScenarioRun() {
  if (pointer_)
    if (RunRecorder* recorder = world_.findExtension<RunRecorder>()) recorder->unwatchPointer(*pointer_);
}

// A world that records its runs records the scenario's pointer as it would the window's.
PointerEvents& ScenarioRun::pointer() {
  if (!pointer_) {
    pointer_ = std::make_unique<PointerEvents>(world_);
    if (RunRecorder* recorder = world_.findExtension<RunRecorder>()) recorder->watchPointer(*pointer_);
  }
  return *pointer_;
}

namespace {
// Thrown by frame() at the run's limit and caught by runScenario: not a std::exception, so that
// nothing that catches the game's own exceptions takes it for one.
struct FrameLimitReached {};
// Thrown by frame() when the one watching the run (the window) stops it.
struct RunStopped {};
}  // namespace

std::string ScenarioRun::passesFrameLimit() const {
  return "would pass the run's limit of " + std::to_string(scenario_.maxFrames) + " frames (\"maxFrames\"; " +
         std::to_string(framesLeft()) + " are left)";
}

void ScenarioRun::frame() {
  if (frames_ >= scenario_.maxFrames) throw FrameLimitReached{};
  ++frames_;
  unshown_ = false;
  world_.frame(frameTime_);
  // Without a sound device, clips still end after their length of real time.
  silentAudioBackend().setNow(world_.time().unscaledTime);
  if (options_.afterFrame && !options_.afterFrame()) throw RunStopped{};
}

double ScenarioRun::gameTimePerFrame() const { return frameTime_ * world_.time().timeScale; }

bool ScenarioRun::ensureBuildList(std::string& error) {
  if (buildListRead_) return true;
  std::string why;
  if (!SceneManager::of(world_).loadBuildList(&why)) {
    error = "the build list cannot be read: " + why;
    return false;
  }
  buildListRead_ = true;
  return true;
}

void ScenarioRun::printProbe(const std::string& probe, const Json& value) {
  if (!options_.out) return;
  Json line = Json::object();
  line["frame"] = world_.time().frameCount;
  line["time"] = roundedForPrint(Json(world_.time().time));
  line["probe"] = probe;
  line["value"] = roundedForPrint(value);
  *options_.out << line.dump() << '\n' << std::flush;
}

std::string refusedRecording(const Scenario& scenario, const std::string& gameVersion) {
  if (scenario.recordedVersion.empty() || gameVersion.empty() || scenario.recordedVersion == gameVersion) return {};
  return scenario.file + ": the run was recorded by version " + scenario.recordedVersion +
         " of the game, and this is version " + gameVersion +
         "; a recording plays back only on the version that made it";
}

RunResult runScenario(const Scenario& scenario, World& world, const RunOptions& options) {
  RunResult result;
  if (std::string refused = refusedRecording(scenario, options.gameVersion); !refused.empty()) {
    result.error = refused;
    return result;
  }
  const std::string& content = scenario.content.empty() ? options.contentRoot : scenario.content;
  if (!content.empty()) SceneManager::of(world).setContentRoot(content);
  ScenarioRun run(world, scenario, options);
  auto finish = [&] {
    result.frames = run.framesRun();
    result.gameTime = world.time().time;
    return result;
  };
  // The game reads its build list when it starts, so the game's own operations (starting a
  // level by its build index) find it whatever the first step is. Without a build list,
  // only the steps that need one fail.
  std::error_code ec;
  const std::string& root = SceneManager::of(world).contentRoot();
  if (!root.empty() && std::filesystem::is_regular_file(root + "/build.json", ec)) {
    std::string error;
    if (!run.ensureBuildList(error)) {
      result.error = scenario.file + ": " + error;
      return finish();
    }
  }
  for (const ScenarioEntry& entry : scenario.steps) {
    std::string error;
    bool ok = false;
    try {
      ok = entry.step->run(run, error);
    } catch (const RunStopped&) {
      result.error = scenario.file + ": stopped in frame " + std::to_string(world.time().frameCount);
      return finish();
    } catch (const FrameLimitReached&) {
      error = "the run reached its limit of " + std::to_string(scenario.maxFrames) + " frames (\"maxFrames\")";
    } catch (const std::exception& e) {
      error = std::string("the game threw an exception in frame ") + std::to_string(world.time().frameCount) +
              ": " + e.what();
    }
    if (!ok) {
      if (error.empty()) error = "the step failed without saying why";
      result.error = stepLocation(entry.file.empty() ? scenario.file : entry.file, entry.number, entry.kind) + ": " + error;
      return finish();
    }
    ++result.stepsRun;
  }
  result.ok = true;
  return finish();
}

}  // namespace qp
