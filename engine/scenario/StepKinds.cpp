/*
 * Turns a scenario file into a Scenario whose steps are objects ready to run. Control passes from
 * the file's text to its JSON, then to the top-level keys, the steps borrowed through "startWith"
 * and last the file's own steps, where each step goes to the parser registered for its key.
 * Problems are gathered in the load's error list while reading goes on where it can, so a Scenario
 * is fit to run only when that list is empty. "startWith" sends the other file down the same path,
 * held to one level by a per-thread flag.
 */
#include "engine/scenario/StepKinds.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/core/Time.h"
#include "engine/scene/FieldTraits.h"
#include "engine/scene/SceneFile.h"

namespace qp {

// An empty `kind` leaves out the brackets, giving "demo.json: step 3"; readStep uses that form
// until it knows which kind the step is.
std::string stepLocation(const std::string& file, int number, const std::string& kind) {
  return file + ": step " + std::to_string(number) + (kind.empty() ? "" : " (" + kind + ")");
}

// ---------------------------------------------------------------- StepReader

StepReader::StepReader(const Json& step, std::string kind, std::string folder)
    : step_(step), kind_(std::move(kind)), folder_(std::move(folder)) {}

// Records an error for each unknown key but does not stop the parser that called it. The step is
// still rejected, because readStep drops any step whose reader holds errors.
void StepReader::allowOnly(const std::vector<std::string_view>& allowed) {
  for (auto it = step_.begin(); it != step_.end(); ++it) {
    if (it.key() == kind_) continue;
    bool known = false;
    for (std::string_view a : allowed) known = known || it.key() == a;
    if (known) continue;
    std::string list;
    for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
    error("unknown key " + quotedShort(it.key()) +
          (list.empty() ? " (this step takes only its own value)" : " (this step also takes: " + list + ")"));
  }
}

// Quotes the key for messages, with the same rule as the readers below: an empty `key` stands for
// the kind's own, so a "click" step yields "click" in quotes.
std::string StepReader::keyName(std::string_view key) const {
  return "\"" + std::string(key.empty() ? std::string_view(kind_) : key) + "\"";
}

// An empty string counts as a wrong value, so a parser that gets true has text to work with. `out`
// is written only on success.
bool StepReader::readText(std::string_view key, std::string_view what, std::string& out) {
  const std::string k(key.empty() ? std::string_view(kind_) : key);
  if (!step_.contains(k)) {
    error("missing " + keyName(key) + ": " + std::string(what));
    return false;
  }
  const Json& v = step_.at(k);
  if (!v.is_string() || v.get<std::string>().empty()) {
    error(keyName(key) + " must be " + std::string(what) + ", found " + describeJson(v));
    return false;
  }
  out = v.get<std::string>();
  return true;
}

// Takes whole and fractional numbers alike and checks no range; limits are left to the parser that
// calls it. On failure `out` keeps what the caller put there.
bool StepReader::readNumber(std::string_view key, std::string_view what, double& out) {
  const std::string k(key.empty() ? std::string_view(kind_) : key);
  if (!step_.contains(k)) {
    error("missing " + keyName(key) + ": " + std::string(what));
    return false;
  }
  const Json& v = step_.at(k);
  if (!v.is_number()) {
    error(keyName(key) + " must be " + std::string(what) + ", found " + describeJson(v));
    return false;
  }
  out = v.get<double>();
  return true;
}

// ---------------------------------------------------------------- StepKinds

void StepKinds::add(std::string kind, StepParser parser) { parsers_[std::move(kind)] = std::move(parser); }

// The pointer leads into the map, so it must not outlive this StepKinds. The map's transparent
// comparison lets a string_view be looked up without building a string.
const StepParser* StepKinds::find(std::string_view kind) const {
  auto it = parsers_.find(kind);
  return it == parsers_.end() ? nullptr : &it->second;
}

// The names come out in the map's sorted order, not the order of registration, which keeps the
// list in error messages stable.
std::vector<std::string> StepKinds::names() const {
  std::vector<std::string> out;
  for (const auto& [name, parser] : parsers_) out.push_back(name);
  return out;
}

// Each call builds a separate registry, so a caller may add or replace kinds in its own without
// changing anyone else's.
StepKinds builtinStepKinds() {
  StepKinds kinds;
  addBuiltinSteps(kinds);
  return kinds;
}

// ---------------------------------------------------------------- the file

namespace {

std::string joinNames(const std::vector<std::string>& names) {
  std::string s;
  for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// The longest frame the world integrates without dropping game time: it runs at most
// maxPhysicsStepsPerFrame physics steps in one frame.
double longestFrame() {
  // A default Time supplies the limits, so the result follows the engine's defaults and not the
  // settings of a particular world.
  Time t;
  return t.fixedDeltaTime * t.maxPhysicsStepsPerFrame;
}

// "content": a content folder relative to the scenario file, which must exist when it is read.
template <class FileError>
void readContent(const Json& v, Scenario& s, FileError fileError) {
  if (!v.is_string() || v.get<std::string>().empty()) {
    fileError("\"content\" must be a content folder, relative to the scenario file, found " + describeJson(v));
    return;
  }
  std::filesystem::path p(v.get<std::string>());
  // For example, folder "levels" with content "../data" gives "data". An absolute path is kept as
  // written.
  if (p.is_relative() && !s.folder.empty()) p = (std::filesystem::path(s.folder) / p).lexically_normal();
  // With an error code the check does not throw: a path that cannot be examined is reported like a
  // folder that is not there.
  std::error_code ec;
  if (!std::filesystem::is_directory(p, ec)) {
    fileError("\"content\": no folder at " + p.string());
    return;
  }
  s.content = p.string();
}

// Needs `file` and `folder` set in the scenario already, for messages and for resolving "content".
// A bad value is reported and its field keeps the default, so the remaining keys are still
// checked.
void readHeader(const Json& doc, ScenarioLoad& out) {
  Scenario& s = out.scenario;
  auto fileError = [&](const std::string& m) { out.errors.push_back(s.file + ": " + m); };
  // The keys a scenario file holds, in the order its message names them.
  static constexpr std::array<std::string_view, 9> kKeys = {
      "format", "description", "content", "frameTime", "maxFrames", "startWith", "recorded", "firstStart", "steps"};
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (std::find(kKeys.begin(), kKeys.end(), it.key()) == kKeys.end()) {
      std::string known;
      // Joins the names with commas and puts " and " before the last, ending in "firstStart and
      // steps".
      for (std::size_t i = 0; i < kKeys.size(); ++i)
        known += (i == 0 ? "" : i + 1 == kKeys.size() ? " and " : ", ") + std::string(kKeys[i]);
      fileError("unknown key " + quotedShort(it.key()) + " (a scenario holds " + known + ")");
    }

  if (doc.contains("recorded")) {
    // An empty version is refused here because refusedRecording takes an empty recordedVersion to
    // mean there is nothing to compare.
    const Json& r = doc["recorded"];
    if (!r.is_object() || !r.contains("version") || !r["version"].is_string() || r["version"].get<std::string>().empty())
      fileError("\"recorded\" must be an object naming the game's \"version\" that recorded the run, found " +
                describeJson(r));
    else
      s.recorded = r, s.recordedVersion = r["version"].get<std::string>();
  }

  if (!doc.contains("format")) {
    fileError("missing \"format\": " + std::to_string(kScenarioFormat));
  } else if (doc["format"] != kScenarioFormat) {  // compared as written: 4294967297 is not 1
    fileError("format " + describeJson(doc["format"]) + " is not supported (this build reads " +
              std::to_string(kScenarioFormat) + ")");
  }

  if (doc.contains("description")) {
    if (doc["description"].is_string()) s.description = doc["description"].get<std::string>();
    else fileError("\"description\" must be a string, found " + describeJson(doc["description"]));
  }

  if (doc.contains("content")) readContent(doc["content"], s, fileError);

  if (doc.contains("firstStart")) {
    if (doc["firstStart"].is_boolean()) s.firstStart = doc["firstStart"].get<bool>();
    else fileError("\"firstStart\" must be true or false, found " + describeJson(doc["firstStart"]));
  }

  if (doc.contains("maxFrames")) {
    const Json& v = doc["maxFrames"];
    // The range is tested on the JSON value before the conversion to unsigned, so -1 is reported
    // instead of becoming a huge frame count.
    if (v.is_number_integer() && v >= 1 && v <= kMaxScenarioFrames) s.maxFrames = v.get<std::uint64_t>();
    else fileError("\"maxFrames\" must be a whole number of frames from 1 to " + std::to_string(kMaxScenarioFrames) +
                   ", found " + describeJson(v));
  }

  // The small tolerance below lets a file write the limit itself as a decimal without being
  // refused over rounding in the product.
  const double longest = longestFrame();
  if (!doc.contains("frameTime")) {
    // frameTime stays 0 until readStartWith fills it in. This leaves the whole function, so a
    // check of another key added after this block would be skipped for such files.
    if (doc.contains("startWith")) return;  // the other scenario's
    fileError("missing \"frameTime\": the real seconds of one frame, e.g. 0.02");
  } else if (!doc["frameTime"].is_number() || !(doc["frameTime"].get<double>() > 0) ||
             doc["frameTime"].get<double>() > longest + 1e-12) {
    fileError("\"frameTime\" must be a number of seconds above 0 and at most " + describeJson(Json(longest)) +
              " (longer frames drop physics steps), found " + describeJson(doc["frameTime"]));
  } else {
    s.frameTime = doc["frameTime"].get<double>();
  }
}

void readStep(const Json& step, int number, const StepKinds& kinds, ScenarioLoad& out) {
  Scenario& s = out.scenario;
  const std::string where = stepLocation(s.file, number, "");
  if (!step.is_object()) {
    out.errors.push_back(where + ": a step is a JSON object such as {\"waitFrames\": 10}, found " +
                         describeJson(step));
    return;
  }
  // `found` collects the keys that are registered kinds and must end up with exactly one; `keys`
  // holds them all for the message. A kind must therefore not share its name with an option of
  // another step: were "offset" registered as a kind, a "pointerDrag" with an offset would count
  // as two steps.
  std::vector<std::string> found, keys;
  for (auto it = step.begin(); it != step.end(); ++it) {
    keys.push_back(quotedShort(it.key()));
    if (kinds.find(it.key())) found.push_back(it.key());
  }
  if (found.empty()) {
    out.errors.push_back(where + ": no step kind among its keys (" + (keys.empty() ? "none" : joinNames(keys)) +
                         "); the kinds are: " + joinNames(kinds.names()));
    return;
  }
  if (found.size() > 1) {
    out.errors.push_back(where + ": holds more than one step (" + joinNames(found) +
                         "); write each as its own entry of \"steps\"");
    return;
  }
  // The reader only refers to the step's JSON and is gone when this function returns, so a parser
  // must copy what its step needs later.
  StepReader reader(step, found.front(), s.folder);
  std::unique_ptr<ScenarioStep> parsed = (*kinds.find(found.front()))(reader);
  const std::string located = stepLocation(s.file, number, found.front());
  for (const auto& e : reader.errors()) out.errors.push_back(located + ": " + e);
  // Checked even when the parser returned a step, since it may have recorded an unknown key and
  // still built one.
  if (reader.failed()) return;
  // A parser that returns null without recording an error would otherwise put a null step in the
  // list, which the runner would call.
  if (!parsed) {
    out.errors.push_back(located + ": the step could not be read");
    return;
  }
  // The empty file name marks the step as the scenario's own; the runner then names the scenario's
  // file in messages.
  s.steps.push_back({number, found.front(), std::move(parsed), ""});
}

// "startWith": {"scenario": PATH, "steps": N or "P%"}: the first N steps of another scenario
// file (or that share of them, rounded down) run before this file's own. Its frame time,
// content folder and frame limit apply unless this file gives its own; its steps keep their
// numbers and name their own file in messages. A route cut short and then left alone is
// written this way, without a copy of the route.
void readStartWith(const Json& doc, const StepKinds& kinds, ScenarioLoad& out) {
  Scenario& s = out.scenario;
  // The caller has made sure the key is present.
  const Json& v = doc["startWith"];
  auto fileError = [&](const std::string& m) { out.errors.push_back(s.file + ": \"startWith\": " + m); };
  if (!v.is_object() || !v.contains("scenario") || !v["scenario"].is_string() || !v.contains("steps")) {
    fileError("must be {\"scenario\": PATH, \"steps\": N or \"P%\"}, found " + describeJson(v));
    return;
  }
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it.key() != "scenario" && it.key() != "steps") fileError("unknown key " + quotedShort(it.key()));
  // One level only: a scenario that is started with cannot itself start with another, so two
  // files naming each other are an error, not an endless read.
  static thread_local bool reading = false;
  // Reached with the flag up only from inside the nested read below, when the other file has a
  // "startWith" too.
  if (reading) {
    fileError("a scenario that another starts with cannot start with one itself");
    return;
  }
  std::filesystem::path path(v["scenario"].get<std::string>());
  if (path.is_relative() && !s.folder.empty()) path = (std::filesystem::path(s.folder) / path).lexically_normal();
  // The nested read comes back to this function through parseScenario, so the flag has to be up
  // before it starts. It is lowered before the result is examined, so the return on errors does
  // not block later loads on this thread.
  reading = true;
  ScenarioLoad first = readScenarioFile(path.string(), kinds);
  reading = false;
  // The other file must be free of errors as a whole, including steps beyond the share taken. Its
  // messages are passed on unchanged, as they were made while reading that file.
  if (!first.ok()) {
    out.errors.insert(out.errors.end(), first.errors.begin(), first.errors.end());
    return;
  }
  const std::size_t all = first.scenario.steps.size();
  std::size_t count = 0;
  const Json& n = v["steps"];
  // Stays empty when "steps" is not a string, which fails the share test below. That test wants
  // one to three digits and a closing "%", so stoi cannot overflow and stops at the sign: "50%"
  // gives 50.
  const std::string share = n.is_string() ? n.get<std::string>() : "";
  if (n.is_number_integer() && n >= 0 && n.get<long long>() <= static_cast<long long>(all)) {
    count = n.get<std::size_t>();
  } else if (share.size() > 1 && share.back() == '%' &&
             share.find_first_not_of("0123456789") == share.size() - 1 && share.size() <= 4 &&
             std::stoi(share) <= 100) {
    // Multiplying first keeps the fraction until the end: 50% of 7 steps is 350 / 100, so 3 steps.
    count = all * static_cast<std::size_t>(std::stoi(share)) / 100;
  } else {
    fileError("\"steps\" must be a whole number of steps from 0 to " + std::to_string(all) + " (the steps of " +
              path.string() + ") or a share such as \"50%\", found " + describeJson(n));
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    ScenarioEntry& e = first.scenario.steps[i];
    // Without the name, a failure would be reported as a step of this scenario, whose own numbers
    // also start at 1.
    e.file = first.scenario.file;
    s.steps.push_back(std::move(e));
  }
  // Tests whether the key is present, not its value, so a "frameTime" written here is never
  // replaced by the other file's. The content folder was already resolved against the other file's
  // folder and can be copied as it is.
  if (!doc.contains("frameTime")) s.frameTime = first.scenario.frameTime;
  if (!doc.contains("content")) s.content = first.scenario.content;
  if (!doc.contains("maxFrames")) s.maxFrames = first.scenario.maxFrames;
}

}  // namespace

ScenarioLoad parseScenario(const Json& doc, const std::string& file, const std::string& folder,
                           const StepKinds& kinds) {
  ScenarioLoad out;
  out.scenario.file = file;
  out.scenario.folder = folder;
  if (!doc.is_object()) {
    out.errors.push_back(file + ": a scenario is a JSON object with \"format\", \"frameTime\" and \"steps\"");
    return out;
  }
  readHeader(doc, out);
  // Must come before the loop over "steps": both append to the same list, and the borrowed steps
  // have to run first.
  if (doc.contains("startWith")) readStartWith(doc, kinds, out);
  // The list is required, and must not be empty, even when "startWith" supplies steps.
  if (!doc.contains("steps") || !doc["steps"].is_array()) {
    out.errors.push_back(file + ": missing the list \"steps\"");
    return out;
  }
  const Json& steps = doc["steps"];
  if (steps.empty()) out.errors.push_back(file + ": \"steps\" is empty: there is nothing to run");
  // The number comes from the position in the file, so a step that is rejected does not shift the
  // numbers of those after it.
  for (std::size_t i = 0; i < steps.size(); ++i) readStep(steps[i], static_cast<int>(i) + 1, kinds, out);
  return out;
}

ScenarioLoad parseScenarioText(const std::string& text, const std::string& file, const std::string& folder,
                               const StepKinds& kinds) {
  Json doc;
  std::string error;
  // Broken JSON leaves nothing to check, so this is the only error reported; the file and folder
  // are still filled in for the caller.
  if (!parseJsonWithComments(text, doc, error)) {
    ScenarioLoad out;
    out.scenario.file = file;
    out.scenario.folder = folder;
    out.errors.push_back(file + ": " + error);
    return out;
  }
  return parseScenario(doc, file, folder, kinds);
}

ScenarioLoad readScenarioFile(const std::string& path, const StepKinds& kinds) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  // A bare name such as "demo.json" has no parent path; "." keeps its folder non-empty, and
  // relative paths then start at the working folder.
  if (folder.empty()) folder = ".";
  std::string text, error;
  if (!readTextFile(path, text, error)) {
    ScenarioLoad out;
    out.scenario.file = path;
    out.scenario.folder = folder;
    out.errors.push_back(error);
    return out;
  }
  return parseScenarioText(text, path, folder, kinds);
}

}  // namespace qp
