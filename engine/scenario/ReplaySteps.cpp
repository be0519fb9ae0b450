// The steps a recorded run is played back with (RunRecorder writes them): the preference store
// and the clocks as they were when the run began, and the input track.
#include <cmath>
#include <memory>

#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"
#include "engine/scenario/InputTrack.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/scenario/StepKinds.h"
#include "engine/scene/FieldTraits.h"

namespace qp {

namespace {

// {"preferences": {"key": 3, "other": "text"}}: the store holds exactly these keys afterwards.
class PreferencesStep : public ScenarioStep {
 public:
  explicit PreferencesStep(Json values) : values_(std::move(values)) {}
  bool run(ScenarioRun&, std::string&) override {
    PreferenceStore& store = preferences();
    // Clearing first is what makes the store match the recording: a key left by an earlier step or
    // run would otherwise still be there when the game looks for it.
    store.deleteAll();
    for (auto it = values_.begin(); it != values_.end(); ++it) {
      // Two kinds are enough here, because parsePreferences lets only texts and whole numbers in
      // the range of an int through.
      if (it.value().is_string()) store.setString(it.key(), it.value().get<std::string>());
      else store.setInt(it.key(), it.value().get<int>());
    }
    return true;
  }

 private:
  Json values_;
};

// Bad values are collected rather than stopping at the first, so one pass names every wrong key; a
// step is made only when none was reported.
std::unique_ptr<ScenarioStep> parsePreferences(StepReader& r) {
  r.allowOnly({});
  const Json& v = r.value();
  if (!v.is_object()) {
    r.error("\"preferences\" must be an object of keys and their values, found " + describeJson(v));
    return nullptr;
  }
  for (auto it = v.begin(); it != v.end(); ++it) {
    const Json& value = it.value();
    // The number must be stored as an integer, so 3 passes but 3.0 does not. The bounds keep
    // run()'s get<int> from changing the value: 2147483647 is accepted, 2147483648 is an error.
    const bool whole = value.is_number_integer() && value >= INT32_MIN && value <= INT32_MAX;
    if (!whole && !value.is_string())
      r.error("preference \"" + it.key() + "\" must be a whole number or a text, found " + describeJson(value));
  }
  if (r.failed()) return nullptr;
  return std::make_unique<PreferencesStep>(v);
}

// {"clock": {"time": .., "unscaledTime": .., "fixedTime": .., "physicsAccumulator": .., "timeScale": ..}}
struct Clock {
  double time = 0, unscaledTime = 0, fixedTime = 0, accumulator = 0, timeScale = 1;
};

// RunRecorder::recording places this step just before the last of the start's steps, after the
// others have run, so that time passing in those does not shift the recorded clocks.
class ClockStep : public ScenarioStep {
 public:
  explicit ClockStep(Clock c) : c_(c) {}
  bool run(ScenarioRun& run, std::string&) override {
    Time& t = run.world().time();
    t.time = c_.time;
    t.unscaledTime = c_.unscaledTime;
    t.fixedTime = c_.fixedTime;
    t.timeScale = c_.timeScale;
    run.world().setPhysicsAccumulator(c_.accumulator);
    return true;
  }

 private:
  Clock c_;
};

// Checks both ways: a key outside the table is an error, and so is a table entry that is missing.
// The defaults in Clock therefore never reach a step.
std::unique_ptr<ScenarioStep> parseClock(StepReader& r) {
  r.allowOnly({});
  const Json& v = r.value();
  Clock c;
  // Each name is paired with the address of its member in the local c, so the loop below fills c
  // through the table; c is copied into the step only after that.
  const std::pair<const char*, double*> fields[] = {{"time", &c.time},
                                                    {"unscaledTime", &c.unscaledTime},
                                                    {"fixedTime", &c.fixedTime},
                                                    {"physicsAccumulator", &c.accumulator},
                                                    {"timeScale", &c.timeScale}};
  if (!v.is_object()) {
    r.error("\"clock\" must be an object with time, unscaledTime, fixedTime, physicsAccumulator and timeScale");
    return nullptr;
  }
  for (auto it = v.begin(); it != v.end(); ++it) {
    bool known = false;
    for (const auto& [name, out] : fields) known = known || it.key() == name;
    if (!known) r.error("\"clock\" has no \"" + it.key() + "\" (it holds time, unscaledTime, fixedTime, physicsAccumulator and timeScale)");
  }
  for (const auto& [name, out] : fields) {
    // The order of the tests matters: the key must exist before v[name] reads it, since v is const
    // and cannot add it, and must be a number before get<double> converts it.
    if (!v.contains(name) || !v[name].is_number() || !std::isfinite(v[name].get<double>()) || v[name].get<double>() < 0)
      r.error(std::string("\"clock\": \"") + name + "\" must be a number of seconds, 0 or more, found " +
              (v.contains(name) ? describeJson(v[name]) : std::string("nothing")));
    else
      *out = v[name].get<double>();
  }
  if (r.failed()) return nullptr;
  return std::make_unique<ClockStep>(c);
}

// {"inputTrack": [[frame, kind, values...], ...], "frames": N}: runs N frames, feeding each its
// entries before it runs.
class InputTrackStep : public ScenarioStep {
 public:
  explicit InputTrackStep(InputTrack track) : track_(std::move(track)) {}
  bool run(ScenarioRun& run, std::string& error) override {
    // Checked before anything is fed, so a track that is too long fails without having played a
    // part of its input.
    if (track_.frames > run.framesLeft()) {
      error = "the track's " + std::to_string(track_.frames) + " frames " + run.passesFrameLimit();
      return false;
    }
    // The target holds the address of this local, which is how an entry can change the frame time;
    // the loop hands the value on to the run before each frame.
    double frameTime = run.frameTime();
    TrackTarget target{run.world(), run.pointer(), &frameTime};
    // Moves forward only, across all frames, so the entries must be in frame order. With entries
    // at frames 0, 0 and 2, frame 0 takes two, frame 1 none and frame 2 the last.
    std::size_t next = 0;
    for (std::uint64_t f = 0; f < track_.frames; ++f) {
      for (; next < track_.events.size() && track_.events[next].frame == f; ++next)
        applyTrackEvent(track_.events[next], target);
      run.setFrameTime(frameTime);
      run.frame();
    }
    // What came after the last frame (a release as the recording was written) is fed too.
    for (; next < track_.events.size(); ++next) applyTrackEvent(track_.events[next], target);
    run.setFrameTime(frameTime);
    return true;
  }

 private:
  InputTrack track_;
};

std::unique_ptr<ScenarioStep> parseInputTrack(StepReader& r) {
  r.allowOnly({"frames"});
  InputTrack track;
  const Json* frames = r.has("frames") ? &r.step().at("frames") : nullptr;
  // Negative numbers and fractions are not unsigned integers and are refused here, before the
  // conversion to std::uint64_t.
  if (!frames || !frames->is_number_unsigned() || *frames > kMaxScenarioFrames)
    r.error("\"frames\" must be the whole number of frames the track runs, at most " +
            std::to_string(kMaxScenarioFrames) + ", found " + (frames ? describeJson(*frames) : std::string("nothing")));
  else
    track.frames = frames->get<std::uint64_t>();
  std::vector<std::string> errors;
  trackEventsFromJson(r.value(), track.events, errors);
  for (auto& e : errors) r.error(std::move(e));
  // An entry at exactly track.frames is allowed: after 120 recorded frames (0 to 119) the recorder
  // stamps late input with 120, and run() feeds it after its loop. Skipped after earlier errors,
  // when the count or the entries may be incomplete.
  if (!track.events.empty() && track.events.back().frame > track.frames && !r.failed())
    r.error("the track has entries for frame " + std::to_string(track.events.back().frame) + " but runs " +
            std::to_string(track.frames) + " frames");
  if (r.failed()) return nullptr;
  return std::make_unique<InputTrackStep>(std::move(track));
}

}  // namespace

// The names are the keys RunRecorder::recording writes into its steps, so both places must change
// together.
void addReplaySteps(StepKinds& kinds) {
  kinds.add("preferences", parsePreferences);
  kinds.add("clock", parseClock);
  kinds.add("inputTrack", parseInputTrack);
}

}  // namespace qp
