// The steps every scenario can use: loading scenes, feeding input, waiting, probing and
// checking. Each kind is a small class with its parser; addBuiltinSteps lists them all.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "engine/scenario/Condition.h"
#include "engine/scenario/KeyNames.h"
#include "engine/scenario/Probe.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/scenario/StepKinds.h"
#include "engine/scene/SceneManager.h"

namespace qp {

namespace {

// Slack in seconds for summed frame times: ten frames of 0.1 from 0 add up to 0.9999999999999999,
// and without it a wait of 1 s would run an eleventh frame.
constexpr double kTimeEpsilon = 1e-9;

// Goes through describeValue so that times in messages are written the same way as probed values.
std::string seconds(double s) { return describeValue(Json(s)) + " s"; }

// Builds the failure text that expect and until share, along the lines of
// "Cat#Transform.position.x is 3, expected >= 4". The tolerance is named only when the condition
// carries one.
std::string conditionMiss(const Condition& c, const Json& value) {
  std::string s = c.probe.text + " is " + describeValue(value) + ", expected " + std::string(opText(c.op)) + " " +
                  describeValue(c.expected);
  if (c.tolerance) s += " (tolerance " + describeValue(Json(*c.tolerance)) + ")";
  return s;
}

// A missing key counts as false and succeeds; only a value that is not a boolean fails, with the
// error left in the reader. The output is set before the first return, so the caller has a defined
// value in either case.
bool readAdditive(StepReader& r, bool& additive) {
  additive = false;
  if (!r.has("additive")) return true;
  const Json& v = r.step().at("additive");
  if (!v.is_boolean()) {
    r.error("\"additive\" must be true or false, found " + describeValue(v));
    return false;
  }
  additive = v.get<bool>();
  return true;
}

// ---------------------------------------------------------------- scenes

std::string buildListNames(const SceneManager& sm) {
  std::string s;
  for (const auto& e : sm.buildList()) s += (s.empty() ? "" : ", ") + e.name;
  // An empty list would leave a gap in the message, so it is put in words.
  return s.empty() ? "no scenes" : s;
}

// Loads a scene of the build list by name or by index. A non-empty name wins and index_ is then
// ignored; the parser passes -1 along with a name, and an empty name along with an index.
class LoadStep : public ScenarioStep {
 public:
  LoadStep(std::string name, int index, bool additive) : name_(std::move(name)), index_(index), additive_(additive) {}

  bool run(ScenarioRun& run, std::string& error) override {
    // The lookup and the error messages both read the build list, so it has to be there before
    // anything else happens.
    if (!run.ensureBuildList(error)) return false;
    SceneManager& sm = SceneManager::of(run.world());
    int index = index_;
    if (!name_.empty()) {
      index = sm.buildIndexOf(name_);
      if (index < 0) {
        error = "no scene named \"" + name_ + "\" in the build list (it has: " + buildListNames(sm) + ")";
        return false;
      }
    } else if (index >= static_cast<int>(sm.buildList().size())) {
      // The parser can only rule out negative indices, as the upper bound depends on the list:
      // with 3 scenes, 2 is the last valid index and 3 ends here.
      error = "no scene at build index " + std::to_string(index) + " (the build list has " +
              std::to_string(sm.buildList().size()) + ": " + buildListNames(sm) + ")";
      return false;
    }
    std::string why;
    if (!sm.loadScene(index, additive_ ? LoadMode::Additive : LoadMode::Single, &why)) {
      error = "scene \"" + sm.buildList()[index].name + "\" did not load:\n" + why;
      return false;
    }
    // Reported only after a successful load; the failing paths above return before it.
    run.sceneLoaded();
    return true;
  }

 private:
  std::string name_;
  int index_;
  bool additive_;
};

std::unique_ptr<ScenarioStep> parseLoad(StepReader& r) {
  r.allowOnly({"additive"});
  bool additive = false;
  readAdditive(r, additive);
  const Json& v = r.value();
  // An empty name is refused because LoadStep reads it as "use the index".
  if (v.is_string() && !v.get<std::string>().empty()) return std::make_unique<LoadStep>(v.get<std::string>(), -1, additive);
  // The range is checked as long long before the value becomes an int, so 3000000000 is reported
  // instead of being cut down to some other index.
  if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= INT32_MAX)
    return std::make_unique<LoadStep>("", v.get<int>(), additive);
  r.error("\"load\" must be the name of a scene in the build list or its index (0, 1, ...), found " +
          describeValue(v));
  return nullptr;
}

// Loads a scene straight from a file. Unlike LoadStep it does not ask the run for a build list,
// since nothing is looked up there.
class LoadFileStep : public ScenarioStep {
 public:
  LoadFileStep(std::string path, bool additive) : path_(std::move(path)), additive_(additive) {}

  bool run(ScenarioRun& run, std::string& error) override {
    std::string why;
    const std::string& file = path_;
    if (!SceneManager::of(run.world()).loadSceneFile(file, additive_ ? LoadMode::Additive : LoadMode::Single, &why)) {
      error = "scene file " + file + " did not load:\n" + why;
      return false;
    }
    run.sceneLoaded();
    return true;
  }

 private:
  std::string path_;
  bool additive_;
};

std::unique_ptr<ScenarioStep> parseLoadFile(StepReader& r) {
  r.allowOnly({"additive"});
  bool additive = false;
  readAdditive(r, additive);
  std::string path;
  if (!r.readText("", "a scene file's path, relative to the scenario file", path)) return nullptr;
  // Resolved now, against the file the step is written in: a step taken into another scenario
  // ("startWith") still finds its scene.
  std::filesystem::path p(path);
  // With the folder "tests/cat", the path "../rooms/a.json" becomes "tests/rooms/a.json".
  // Normalising works on the text alone, without looking at the disk. An absolute path, or a
  // reader without a folder, leaves the path as written.
  if (p.is_relative() && !r.folder().empty()) path = (std::filesystem::path(r.folder()) / p).lexically_normal().string();
  return std::make_unique<LoadFileStep>(path, additive);
}

// ---------------------------------------------------------------- input

class AxisStep : public ScenarioStep {
 public:
  // Serves both axis and releaseAxis, which passes 0. Running the step advances no frame, so the
  // game meets the value when a later step runs one.
  AxisStep(std::string axis, float value) : axis_(std::move(axis)), value_(value) {}
  bool run(ScenarioRun& run, std::string&) override {
    run.world().input().setAxis(axis_, value_);
    return true;
  }

 private:
  std::string axis_;
  float value_;
};

std::unique_ptr<ScenarioStep> parseAxis(StepReader& r) {
  r.allowOnly({"value"});
  std::string axis;
  double value = 0;
  bool ok = r.readText("", "an axis name such as \"Horizontal\"", axis);
  // The range test is a negation so that NaN, for which both comparisons are false, is refused
  // too.
  if (r.readNumber("value", "the axis value, a number from -1 to 1", value) && !(value >= -1 && value <= 1)) {
    r.error("\"value\" must be a number from -1 to 1, found " + describeValue(Json(value)));
    ok = false;
  }
  // A failed readNumber does not clear ok by itself, so the reader's own state is asked as well.
  if (!ok || r.failed()) return nullptr;
  return std::make_unique<AxisStep>(axis, static_cast<float>(value));
}

std::unique_ptr<ScenarioStep> parseReleaseAxis(StepReader& r) {
  r.allowOnly({});
  std::string axis;
  if (!r.readText("", "an axis name such as \"Horizontal\"", axis)) return nullptr;
  return std::make_unique<AxisStep>(axis, 0.0f);
}

// Sets the button and leaves it that way: after hold it stays down across later steps until
// something sets it up again. No frame runs here.
class ButtonStep : public ScenarioStep {
 public:
  ButtonStep(std::string button, bool down) : button_(std::move(button)), down_(down) {}
  bool run(ScenarioRun& run, std::string&) override {
    run.world().input().setButton(button_, down_);
    return true;
  }

 private:
  std::string button_;
  bool down_;
};

// Down for one frame, then up: the release shows in the frame after.
class PressStep : public ScenarioStep {
 public:
  explicit PressStep(std::string button) : button_(std::move(button)) {}
  bool run(ScenarioRun& run, std::string& error) override {
    Input& input = run.world().input();
    // Setting a held button down again is no change from up to down, so there would be no fresh
    // press for the game to react to. Failing tells the scenario's writer instead.
    if (input.getButton(button_)) {
      error = "\"" + button_ + "\" is held already, so it cannot go down (release it first)";
      return false;
    }
    input.setButton(button_, true);
    // A frame has to run between the two calls, or the game would never meet the button in its
    // down state.
    run.frame();
    input.setButton(button_, false);
    return true;
  }

 private:
  std::string button_;
};

// The template argument tells hold (true) from release (false), so one parser serves both kinds
// while each instance still takes just the reader.
template <bool Down>
std::unique_ptr<ScenarioStep> parseButton(StepReader& r) {
  r.allowOnly({});
  std::string button;
  if (!r.readText("", "a button name such as \"Action\"", button)) return nullptr;
  return std::make_unique<ButtonStep>(button, Down);
}

std::unique_ptr<ScenarioStep> parsePress(StepReader& r) {
  r.allowOnly({});
  std::string button;
  if (!r.readText("", "a button name such as \"Action\"", button)) return nullptr;
  return std::make_unique<PressStep>(button);
}

// Press goes down, runs one frame and goes up; Hold and Release only set the state and run no
// frame.
enum class KeyAction { Press, Hold, Release };

// Does for keys what ButtonStep and PressStep do for buttons, in one class. The name is kept
// beside the key code only for the error message, in the spelling the scenario used.
class KeyStep : public ScenarioStep {
 public:
  KeyStep(KeyCode key, std::string name, KeyAction action) : key_(key), name_(std::move(name)), action_(action) {}
  bool run(ScenarioRun& run, std::string& error) override {
    Input& input = run.world().input();
    switch (action_) {
      case KeyAction::Hold: input.setKey(key_, true); break;
      case KeyAction::Release: input.setKey(key_, false); break;
      case KeyAction::Press:
        // Same rule as for buttons: a press needs a key that is up. Hold and Release make no such
        // check, so repeating them is allowed.
        if (input.getKey(key_)) {
          error = "key " + name_ + " is held already, so it cannot go down (release it first)";
          return false;
        }
        input.setKey(key_, true);
        run.frame();
        // Up again before the step returns, but no frame follows here, so the release shows only
        // when a later step runs one.
        input.setKey(key_, false);
        break;
    }
    return true;
  }

 private:
  KeyCode key_;
  std::string name_;
  KeyAction action_;
};

template <KeyAction Action>
std::unique_ptr<ScenarioStep> parseKey(StepReader& r) {
  r.allowOnly({});
  std::string name;
  if (!r.readText("", "a key name such as \"Escape\"", name)) return nullptr;
  // Names are resolved while parsing, so a misspelt key is reported along with the valid names
  // before this step can run.
  std::optional<KeyCode> key = keyFromName(name);
  if (!key) {
    r.error("no key is called \"" + name + "\" (the keys: " + keyNames() + ")");
    return nullptr;
  }
  return std::make_unique<KeyStep>(*key, name, Action);
}

// ---------------------------------------------------------------- time

class WaitFramesStep : public ScenarioStep {
 public:
  explicit WaitFramesStep(long long frames) : frames_(frames) {}
  bool run(ScenarioRun& run, std::string& error) override {
    // Checked up front, so a wait that does not fit fails at once and not part way through: with
    // 100 frames left, 100 runs and 101 is refused. The parser guarantees at least 1, so the cast
    // to unsigned cannot wrap.
    if (static_cast<std::uint64_t>(frames_) > run.framesLeft()) {
      error = std::to_string(frames_) + " frames " + run.passesFrameLimit();
      return false;
    }
    for (long long i = 0; i < frames_; ++i) run.frame();
    return true;
  }

 private:
  long long frames_;
};

std::unique_ptr<ScenarioStep> parseWaitFrames(StepReader& r) {
  r.allowOnly({});
  const Json& v = r.value();
  // The type check goes by how the number is written, so 2.0 is refused just as 2.5 is.
  if (!v.is_number_integer() || v < 1) {
    r.error("\"waitFrames\" must be a whole number of frames, 1 or more, found " + describeValue(v));
    return nullptr;
  }
  // A fixed ceiling that can be tested while parsing; WaitFramesStep still compares the count with
  // what the run has left.
  if (v > kMaxScenarioFrames) {
    r.error("\"waitFrames\" must be at most " + std::to_string(kMaxScenarioFrames) + " frames, found " + describeValue(v));
    return nullptr;
  }
  return std::make_unique<WaitFramesStep>(v.get<long long>());
}

// Returns true, with the error filled in, when a frame adds no game time. A loop that waits on
// game time must then stop, because its end would not arrive. The text in `what` lands in
// mid-sentence, so it should be a phrase such as "the end of 2 s of game time".
bool gameTimeStandsStill(ScenarioRun& run, const std::string& what, std::string& error) {
  if (run.gameTimePerFrame() > 0) return false;
  error = "game time stands still (time scale " + describeValue(Json(run.world().time().timeScale)) + "), so " +
          what + " would never come";
  return true;
}

// Runs frames until game time has moved on by seconds_. The frames needed are estimated first from
// the present time scale: 3 s at 0.25 s a frame needs 12, so a run with 11 left refuses. When a
// frame adds no time the estimate is skipped, as it would divide by zero, and the loop catches
// that case.
class WaitSecondsStep : public ScenarioStep {
 public:
  explicit WaitSecondsStep(double seconds) : seconds_(seconds) {}
  bool run(ScenarioRun& run, std::string& error) override {
    // A time scale near 0 makes a short wait take for ever: refused before the first frame.
    if (run.gameTimePerFrame() > 0 && seconds_ / run.gameTimePerFrame() > static_cast<double>(run.framesLeft())) {
      error = seconds(seconds_) + " of game time at time scale " + describeValue(Json(run.world().time().timeScale)) +
              " " + run.passesFrameLimit();
      return false;
    }
    // The wait aims at a point in time and not at a frame count, because the game may change the
    // time scale while it lasts.
    const double until = run.world().time().time + seconds_;
    while (run.world().time().time + kTimeEpsilon < until) {
      // Asked before each frame, since the game may stop time in the middle of the wait.
      if (gameTimeStandsStill(run, "the end of " + seconds(seconds_) + " of game time", error)) return false;
      run.frame();
    }
    return true;
  }

 private:
  double seconds_;
};

std::unique_ptr<ScenarioStep> parseWaitSeconds(StepReader& r) {
  r.allowOnly({});
  double s = 0;
  if (!r.readNumber("", "seconds of game time above 0", s)) return nullptr;
  // Written as negations so that NaN is refused along with 0, negative numbers and values over the
  // limit.
  if (!(s > 0) || !(s <= kMaxScenarioWaitSeconds)) {
    r.error("\"waitSeconds\" must be seconds of game time above 0 and at most " + describeValue(Json(kMaxScenarioWaitSeconds)) +
            ", found " + describeValue(r.value()));
    return nullptr;
  }
  return std::make_unique<WaitSecondsStep>(s);
}

// The scale stays in force for the steps that follow; nothing here puts it back. It also changes
// how many frames waitSeconds and a game-time until need, as both count scaled time.
class TimeScaleStep : public ScenarioStep {
 public:
  explicit TimeScaleStep(double scale) : scale_(scale) {}
  bool run(ScenarioRun& run, std::string&) override {
    run.world().time().timeScale = scale_;
    return true;
  }

 private:
  double scale_;
};

std::unique_ptr<ScenarioStep> parseTimeScale(StepReader& r) {
  r.allowOnly({});
  double s = 0;
  if (!r.readNumber("", "a time scale, 0 or more (1 is normal speed)", s)) return nullptr;
  // Infinity passes the first test and needs isfinite; NaN already fails the first. 0 is accepted
  // and stops game time.
  if (!(s >= 0) || !std::isfinite(s)) {
    r.error("\"timeScale\" must be 0 or more (1 is normal speed), found " + describeValue(r.value()));
    return nullptr;
  }
  return std::make_unique<TimeScaleStep>(s);
}

// ---------------------------------------------------------------- probes and conditions

// Reads {"<kind>": "<probe>", "<op>": value, "tolerance": t} plus the step's own `extra` keys.
bool readCondition(StepReader& r, Condition& c, const std::vector<std::string_view>& extra) {
  // The caller's own keys must be in this list, or allowOnly would not admit them: until passes
  // its two timeouts, expect passes none.
  std::vector<std::string_view> allowed(extra);
  allowed.push_back("tolerance");
  for (const auto& op : opTexts()) allowed.push_back(op);
  r.allowOnly(allowed);

  std::string text;
  if (r.readText("", "a probe such as \"Room/Cat#Walker.speed\"", text)) {
    std::string error;
    // A bad probe is recorded and reading goes on, so one pass can report faults in the probe, the
    // comparison and the tolerance together.
    if (!parseProbePath(text, c.probe, error)) r.error(error);
  }
  // Gathers the operators present in the step, to tell none, one and several apart.
  std::vector<std::string> ops;
  for (const auto& op : opTexts())
    if (r.has(op)) ops.push_back(op);
  if (ops.empty()) {
    r.error("needs a comparison (==, !=, <, <=, >, >=) with its value, e.g. {\"" + r.kind() +
            "\": \"Cat#Transform.position.x\", \">=\": 4}");
  } else if (ops.size() > 1) {
    std::string list;
    for (const auto& op : ops) list += (list.empty() ? "" : ", ") + op;
    r.error("holds more than one comparison (" + list + "); a step checks one");
  } else {
    // The dereference relies on opFromText knowing each text that opTexts lists, which is where
    // ops comes from.
    c.op = *opFromText(ops.front());
    c.expected = r.step().at(ops.front());
    // Equality takes an expected value of whatever JSON type, such as a string or true, while the
    // ordering operators need a number. The probed side is known only when the step runs, so
    // compareValues judges it then.
    if (c.op != CompareOp::Equal && c.op != CompareOp::NotEqual && !c.expected.is_number())
      r.error("\"" + ops.front() + "\" compares numbers, found " + describeValue(c.expected));
  }
  if (r.has("tolerance")) {
    const Json& t = r.step().at("tolerance");
    // The type is tested first, so get<double> is reached only for a number; the negated
    // comparison refuses NaN as well as negative values.
    if (!t.is_number() || !(t.get<double>() >= 0)) r.error("\"tolerance\" must be a number, 0 or more, found " + describeValue(t));
    else c.tolerance = t.get<double>();
  }
  // Asks the reader as a whole, so errors recorded in it before this call count too.
  return !r.failed();
}

// Checks once, against the world as it stands, and runs no frame. A comparison that cannot be made
// fails the step with its own reason, so it is not mistaken for a plain mismatch.
class ExpectStep : public ScenarioStep {
 public:
  explicit ExpectStep(Condition c) : c_(std::move(c)) {}
  bool run(ScenarioRun& run, std::string& error) override {
    Json value;
    if (!readProbe(run.world(), c_.probe, value, error)) return false;
    std::string why;
    switch (compareValues(value, c_.op, c_.expected, c_.tolerance, why)) {
      case Verdict::Holds: return true;
      case Verdict::Fails: error = conditionMiss(c_, value); return false;
      case Verdict::CannotCompare: error = c_.probe.text + ": " + why; return false;
    }
    return false;
  }

 private:
  Condition c_;
};

std::unique_ptr<ScenarioStep> parseExpect(StepReader& r) {
  Condition c;
  if (!readCondition(r, c, {})) return nullptr;
  return std::make_unique<ExpectStep>(std::move(c));
}

// Runs frames until the condition holds, checking before each frame, for at most `timeout`
// seconds of game time, or with `realTimeout` for at most that many seconds of real time. The
// second is for answers that come from threads of their own (the publisher's stand-ins): frames
// run far faster than real time headless, so a game-time wait could end before the answer's
// thread has had its turn. Between its frames it gives the other threads a millisecond.
class UntilStep : public ScenarioStep {
 public:
  UntilStep(Condition c, double timeout, bool realTime) : c_(std::move(c)), timeout_(timeout), realTime_(realTime) {}
  bool run(ScenarioRun& run, std::string& error) override {
    // A timeout that the run's frames cannot reach at this time scale is a wait without end.
    if (!realTime_ && run.gameTimePerFrame() > 0 &&
        timeout_ / run.gameTimePerFrame() > static_cast<double>(run.framesLeft())) {
      error = "the timeout of " + seconds(timeout_) + " of game time at time scale " +
              describeValue(Json(run.world().time().timeScale)) + " " + run.passesFrameLimit();
      return false;
    }
    // Both clocks are read before the first check, but the timeout is measured only against the
    // one that realTime_ picks.
    const double start = run.world().time().time;
    // A steady clock does not jump when the system time is set, so such a change cannot stretch or
    // cut the wait.
    const auto realStart = std::chrono::steady_clock::now();
    std::uint64_t frames = 0;
    for (;;) {
      Json value;
      // Read before the timeout is tested, so a condition that already holds passes without a
      // frame, even while game time stands still, and one that comes true in the last allowed
      // frame still passes. An unreadable probe ends the wait at once.
      if (!readProbe(run.world(), c_.probe, value, error)) return false;
      std::string why;
      switch (compareValues(value, c_.op, c_.expected, c_.tolerance, why)) {
        case Verdict::Holds: return true;
        case Verdict::CannotCompare: error = c_.probe.text + ": " + why; return false;
        case Verdict::Fails: break;
      }
      if (realTime_) {
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
        if (waited >= timeout_) {
          error = "timed out after " + seconds(waited) + " of real time (" + std::to_string(frames) +
                  " frames): " + conditionMiss(c_, value);
          return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      } else {
        const double waited = run.world().time().time - start;
        // The same slack as in waitSeconds: from 0, with frames of 0.1 s, a timeout of 1 s ends
        // after ten frames and not eleven.
        if (waited + kTimeEpsilon >= timeout_) {
          error = "timed out after " + seconds(waited) + " of game time (" + std::to_string(frames) +
                  " frames): " + conditionMiss(c_, value);
          return false;
        }
        // Without this check, a time scale of 0 would keep `waited` unchanged and the timeout out
        // of reach. The miss is appended so that the message also shows what was being waited for.
        if (gameTimeStandsStill(run, "the timeout of " + seconds(timeout_), error)) {
          error += ": " + conditionMiss(c_, value);
          return false;
        }
      }
      run.frame();
      ++frames;
    }
  }

 private:
  Condition c_;
  double timeout_;
  bool realTime_;
};

// Real-time waits end long before a run would notice: a minute is more than any answer takes.
constexpr double kMaxRealWaitSeconds = 60;

std::unique_ptr<ScenarioStep> parseUntil(StepReader& r) {
  Condition c;
  // The result is not used here: reading goes on so that errors in the timeout are reported
  // together with those in the condition, and the failed() test at the end covers both.
  readCondition(r, c, {"timeout", "realTimeout"});
  const bool realTime = r.has("realTimeout");
  if (realTime && r.has("timeout")) r.error("takes \"timeout\" (game time) or \"realTimeout\" (real time), not both");
  double timeout = 0;
  // In both branches the range is tested only after readNumber has succeeded, so a timeout that
  // was not read is not judged by its initial 0.
  if (realTime) {
    if (r.readNumber("realTimeout", "the seconds of real time to wait at most", timeout) &&
        (!(timeout > 0) || !(timeout <= kMaxRealWaitSeconds)))
      r.error("\"realTimeout\" must be seconds of real time above 0 and at most " +
              describeValue(Json(kMaxRealWaitSeconds)) + ", found " + describeValue(Json(timeout)));
  } else if (r.readNumber("timeout", "the seconds of game time to wait at most", timeout) &&
             (!(timeout > 0) || !(timeout <= kMaxScenarioWaitSeconds))) {
    r.error("\"timeout\" must be seconds of game time above 0 and at most " + describeValue(Json(kMaxScenarioWaitSeconds)) +
            ", found " + describeValue(Json(timeout)));
  }
  if (r.failed()) return nullptr;
  return std::make_unique<UntilStep>(std::move(c), timeout, realTime);
}

// Reads and prints in the order given, and stops at the first probe that cannot be read; the ones
// before it have been printed by then.
class PrintStep : public ScenarioStep {
 public:
  explicit PrintStep(std::vector<ProbePath> probes) : probes_(std::move(probes)) {}
  bool run(ScenarioRun& run, std::string& error) override {
    for (const auto& p : probes_) {
      Json value;
      if (!readProbe(run.world(), p, value, error)) return false;
      run.printProbe(p.text, value);
    }
    return true;
  }

 private:
  std::vector<ProbePath> probes_;
};

std::unique_ptr<ScenarioStep> parsePrint(StepReader& r) {
  r.allowOnly({});
  const Json& v = r.value();
  std::vector<std::string> texts;
  // A single string becomes a list of one, so both forms share the parsing below. An empty list is
  // refused, as the step would print nothing.
  if (v.is_string()) {
    texts.push_back(v.get<std::string>());
  } else if (v.is_array() && !v.empty()) {
    for (const auto& p : v) {
      // An entry of the wrong type ends the parsing at once, before the paths in the list are
      // parsed.
      if (!p.is_string()) {
        r.error("\"print\" lists probes as strings, found " + describeValue(p));
        return nullptr;
      }
      texts.push_back(p.get<std::string>());
    }
  } else {
    r.error("\"print\" must be a probe or a list of probes, found " + describeValue(v));
    return nullptr;
  }
  std::vector<ProbePath> probes;
  for (const auto& t : texts) {
    ProbePath p;
    std::string error;
    // Goes on after a bad path, so that each bad one in the list gets its own error.
    if (parseProbePath(t, p, error)) probes.push_back(std::move(p));
    else r.error(error);
  }
  if (r.failed()) return nullptr;
  return std::make_unique<PrintStep>(std::move(probes));
}

}  // namespace

// Ties each keyword of a scenario to its parser. Several parsers spell their keyword out in their
// messages, such as "waitFrames" and "timeScale", so renaming an entry here means changing that
// text too.
void addBuiltinSteps(StepKinds& kinds) {
  kinds.add("load", parseLoad);
  kinds.add("loadFile", parseLoadFile);
  kinds.add("axis", parseAxis);
  kinds.add("releaseAxis", parseReleaseAxis);
  kinds.add("hold", parseButton<true>);
  kinds.add("release", parseButton<false>);
  kinds.add("press", parsePress);
  // The three key entries share one parser and differ only in the action baked into the instance.
  kinds.add("key", parseKey<KeyAction::Press>);
  kinds.add("holdKey", parseKey<KeyAction::Hold>);
  kinds.add("releaseKey", parseKey<KeyAction::Release>);
  kinds.add("waitFrames", parseWaitFrames);
  kinds.add("waitSeconds", parseWaitSeconds);
  kinds.add("timeScale", parseTimeScale);
  kinds.add("until", parseUntil);
  kinds.add("expect", parseExpect);
  kinds.add("print", parsePrint);
  addUiSteps(kinds);
  addCallStep(kinds);
  addReplaySteps(kinds);
}

}  // namespace qp
