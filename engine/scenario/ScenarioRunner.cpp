#include "engine/scenario/ScenarioRunner.h"

#include <exception>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"
#include "engine/scenario/Probe.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/PointerEvents.h"

namespace qp {

ScenarioRun::ScenarioRun(World& world, const Scenario& scenario, const RunOptions& options)
    : world_(world), scenario_(scenario), options_(options) {
  SceneManager::of(world_).setWaitForLoads(true);
}

ScenarioRun::~ScenarioRun() = default;

PointerEvents& ScenarioRun::pointer() {
  if (!pointer_) pointer_ = std::make_unique<PointerEvents>(world_);
  return *pointer_;
}

namespace {
// Thrown by frame() at the run's limit and caught by runScenario: not a std::exception, so that
// nothing that catches the game's own exceptions takes it for one.
struct FrameLimitReached {};
}  // namespace

std::string ScenarioRun::passesFrameLimit() const {
  return "would pass the run's limit of " + std::to_string(scenario_.maxFrames) + " frames (\"maxFrames\"; " +
         std::to_string(framesLeft()) + " are left)";
}

void ScenarioRun::frame() {
  if (frames_ >= scenario_.maxFrames) throw FrameLimitReached{};
  ++frames_;
  unshown_ = false;
  world_.frame(scenario_.frameTime);
  // Without a sound device, clips still end after their length of real time.
  silentAudioBackend().setNow(world_.time().unscaledTime);
}

double ScenarioRun::gameTimePerFrame() const { return scenario_.frameTime * world_.time().timeScale; }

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

std::string ScenarioRun::pathFromScenario(const std::string& path) const {
  std::filesystem::path p(path);
  if (p.is_absolute() || scenario_.folder.empty()) return path;
  return (std::filesystem::path(scenario_.folder) / p).lexically_normal().string();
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

RunResult runScenario(const Scenario& scenario, World& world, const RunOptions& options) {
  const std::string& content = scenario.content.empty() ? options.contentRoot : scenario.content;
  if (!content.empty()) SceneManager::of(world).setContentRoot(content);
  ScenarioRun run(world, scenario, options);
  RunResult result;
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
    } catch (const FrameLimitReached&) {
      error = "the run reached its limit of " + std::to_string(scenario.maxFrames) + " frames (\"maxFrames\")";
    } catch (const std::exception& e) {
      error = std::string("the game threw an exception in frame ") + std::to_string(world.time().frameCount) +
              ": " + e.what();
    }
    if (!ok) {
      if (error.empty()) error = "the step failed without saying why";
      result.error = stepLocation(scenario.file, entry.number, entry.kind) + ": " + error;
      return finish();
    }
    ++result.stepsRun;
  }
  result.ok = true;
  return finish();
}

}  // namespace qp
