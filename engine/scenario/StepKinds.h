#pragma once
// Reading scenario files: the top-level keys, then each step through the parser registered
// for its kind. Every problem is collected (not just the first), each naming the file and the
// step, so a broken scenario is fixed in one pass.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scenario/Scenario.h"
#include "engine/scene/Json.h"

namespace qp {

// What a step parser sees: the step's JSON object, its kind, and a place for errors.
class StepReader {
 public:
  StepReader(const Json& step, std::string kind, std::string folder);

  const std::string& kind() const { return kind_; }
  // The value written under the kind's key: {"waitFrames": 10} gives 10.
  const Json& value() const { return step_.at(kind_); }
  const Json& step() const { return step_; }
  bool has(std::string_view key) const { return step_.contains(key); }
  // The scenario file's folder, for paths written relative to it.
  const std::string& folder() const { return folder_; }

  void error(std::string message) { errors_.push_back(std::move(message)); }
  const std::vector<std::string>& errors() const { return errors_; }
  bool failed() const { return !errors_.empty(); }

  // Reports every key other than the kind and `allowed`.
  void allowOnly(const std::vector<std::string_view>& allowed);
  // The value under `key` (the kind's own when `key` is empty). On a missing key or a value of
  // another type, records "<key> must be <what>, found ..." and returns false.
  bool readText(std::string_view key, std::string_view what, std::string& out);
  bool readNumber(std::string_view key, std::string_view what, double& out);

 private:
  std::string keyName(std::string_view key) const;
  const Json& step_;
  std::string kind_;
  std::string folder_;
  std::vector<std::string> errors_;
};

// Turns a step's JSON into a runnable step; returns null after recording errors in the reader.
using StepParser = std::function<std::unique_ptr<ScenarioStep>(StepReader&)>;

class StepKinds {
 public:
  // Registers a kind under the key that introduces it; a second parser for a key replaces it.
  void add(std::string kind, StepParser parser);
  const StepParser* find(std::string_view kind) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, StepParser, std::less<>> parsers_;
};

// The kinds every scenario can use (BuiltinSteps.cpp, UiSteps.cpp, CallStep.cpp, ReplaySteps.cpp).
void addBuiltinSteps(StepKinds& kinds);
void addUiSteps(StepKinds& kinds);
void addCallStep(StepKinds& kinds);
void addReplaySteps(StepKinds& kinds);  // ReplaySteps.cpp: what a recorded run is played with
StepKinds builtinStepKinds();

struct ScenarioLoad {
  Scenario scenario;
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};

// `file` names the scenario in messages; relative paths in its steps start at `folder`.
ScenarioLoad parseScenario(const Json& doc, const std::string& file, const std::string& folder,
                           const StepKinds& kinds);
ScenarioLoad parseScenarioText(const std::string& text, const std::string& file, const std::string& folder,
                               const StepKinds& kinds);
ScenarioLoad readScenarioFile(const std::string& path, const StepKinds& kinds);

}  // namespace qp
