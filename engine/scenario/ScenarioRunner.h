#pragma once
// Runs a scenario on a world without a window: every frame gets the scenario's fixed frame
// time, so a run gives the same frames, probes and verdict every time.
#include <algorithm>
#include <functional>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/scenario/Scenario.h"
#include "engine/scene/Json.h"

namespace qp {

class World;
class PointerEvents;

struct RunOptions {
  // The build list, templates and controllers when the scenario names no "content" folder;
  // empty keeps the world's own.
  std::string contentRoot;
  std::ostream* out = nullptr;  // probe lines go here; null drops them
  // The game's version: a recording made by another is refused before it runs. Empty: no check.
  std::string gameVersion;
  // Called after every frame (the window draws it); false stops the run there.
  std::function<bool()> afterFrame;
};

// What a step may use while it runs.
class ScenarioRun {
 public:
  ScenarioRun(World& world, const Scenario& scenario, const RunOptions& options);
  ~ScenarioRun();

  World& world() { return world_; }
  const Scenario& scenario() const { return scenario_; }

  // The real seconds of the frames that follow (a recording's track changes it), at first the
  // scenario's "frameTime".
  double frameTime() const { return frameTime_; }
  void setFrameTime(double seconds) { frameTime_ = seconds; }
  // One frame of the frame time. At the run's limit ("maxFrames") it runs none and
  // ends the run: the step that asked fails, naming the limit.
  void frame();
  std::uint64_t framesRun() const { return frames_; }
  // Frames the run may still take; a step that knows it needs more fails before running any.
  std::uint64_t framesLeft() const { return scenario_.maxFrames - std::min(frames_, scenario_.maxFrames); }
  // "would pass the run's limit of 50 frames ("maxFrames"; 20 are left)"
  std::string passesFrameLimit() const;
  // Game time one frame adds at the current time scale.
  double gameTimePerFrame() const;

  // Reads the content folder's build list the first time a step needs it.
  bool ensureBuildList(std::string& error);

  // The pointer that clicks interface objects through hit testing.
  PointerEvents& pointer();
  // A scene loaded by a step has not been shown until a frame has run: its objects' first-active
  // callbacks (a menu restoring its stored state) run in that frame. A player cannot point at
  // what was never drawn, so the steps that put a pointer down first run that frame.
  void sceneLoaded() { unshown_ = true; }
  void showLoadedScenes() {
    if (unshown_) frame();
  }
  // The pointers that steps hold down, by pointer id, with where each one is now.
  std::map<int, Vec2>& heldPointers() { return heldPointers_; }

  // Writes {"frame":..,"time":..,"probe":"..","value":..} as one line.
  void printProbe(const std::string& probe, const Json& value);

 private:
  World& world_;
  const Scenario& scenario_;
  const RunOptions& options_;
  std::uint64_t frames_ = 0;
  double frameTime_ = 0;
  bool buildListRead_ = false;
  bool unshown_ = false;
  std::unique_ptr<PointerEvents> pointer_;
  std::map<int, Vec2> heldPointers_;
};

struct RunResult {
  bool ok = false;
  std::string error;  // "<file>: step <n> (<kind>): <what went wrong>"
  int stepsRun = 0;   // steps that finished
  std::uint64_t frames = 0;
  double gameTime = 0;
};

// "FILE was recorded by version X of the game; this is version Y ..." when a recording comes
// from another version than `gameVersion`; empty when it may run.
std::string refusedRecording(const Scenario& scenario, const std::string& gameVersion);

// Runs the steps in order and stops at the first that fails.
RunResult runScenario(const Scenario& scenario, World& world, const RunOptions& options);

}  // namespace qp
