#pragma once
// A scenario read from its file: the frame time and the steps, each ready to run. Steps are
// small objects behind one interface, so new kinds (clicking a UI object, playing a level) are
// added by registering a parser for them (see StepKinds) without touching the runner.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Json.h"

namespace qp {

class ScenarioRun;

class ScenarioStep {
 public:
  virtual ~ScenarioStep() = default;
  // Runs the step to its end, advancing frames through `run` as it needs. Returns false with
  // `error` set when the scenario must stop here.
  virtual bool run(ScenarioRun& run, std::string& error) = 0;
};

constexpr int kScenarioFormat = 1;

// Every run stops after "maxFrames" frames (this many when the file gives none), and no file may
// ask for more than the cap: a wait that would never end is an error, not a hang.
constexpr std::uint64_t kDefaultScenarioFrames = 200000;  // 4000 s of game time at 0.02 s a frame
constexpr std::uint64_t kMaxScenarioFrames = 10000000;
// The longest a step may wait for, in seconds of game time.
constexpr double kMaxScenarioWaitSeconds = 86400;

struct ScenarioEntry {
  int number = 0;    // 1-based position in the file's "steps", for messages
  std::string kind;  // the step's key: "load", "until", ...
  std::unique_ptr<ScenarioStep> step;
  std::string file;  // the file the step comes from when it is not the scenario's own ("startWith")
};

struct Scenario {
  std::string file;    // as it was named, for messages
  std::string folder;  // paths written in steps are relative to it
  std::string description;
  std::string content;   // "content": the content folder it runs on, as seen from the working
                         // folder; empty: the run's own
  double frameTime = 0;  // real seconds handed to every frame
  std::uint64_t maxFrames = kDefaultScenarioFrames;  // frames the whole run may take
  bool firstStart = false;  // "firstStart": the run plays the game's very first start
  // The steps in the order they run: those taken from the start of another scenario
  // ("startWith"), then the file's own.
  std::vector<ScenarioEntry> steps;
  // "recorded": a run recorded by the game (RunRecorder): the version that made it, and what
  // the game said of the run (level, language, speed). Empty for a written scenario.
  Json recorded;
  std::string recordedVersion;
};

// "demo.json: step 3 (until)": how every message about a step begins.
std::string stepLocation(const std::string& file, int number, const std::string& kind);

}  // namespace qp
