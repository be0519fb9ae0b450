#include "engine/scenario/RunRecorder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/appsupport/Application.h"
#include "engine/prefs/Preferences.h"
#include "engine/scenario/Probe.h"

namespace qp {

RunRecorder::RunRecorder(World& world) : world_(world) {
  world_.input().setObserver(this);
  world_.addFrameSystem(this);
  focusListener_ = Application::global().addFocusListener([this](bool hasFocus) { noteFocus(hasFocus); });
}

RunRecorder::~RunRecorder() {
  Application::global().removeFocusListener(focusListener_);
  if (world_.input().observer() == this) world_.input().setObserver(nullptr);
  if (pointer_) pointer_->setObserver(nullptr);
  world_.removeFrameSystem(this);
}

void RunRecorder::watchPointer(PointerEvents& pointer) {
  if (pointer_) pointer_->setObserver(nullptr);
  pointer_ = &pointer;
  pointer.setObserver(this);
}

void RunRecorder::unwatchPointer(PointerEvents& pointer) {
  if (pointer_ != &pointer) return;
  pointer.setObserver(nullptr);
  pointer_ = nullptr;
}

Json preferencesToJson(const PreferenceStore& store) {
  Json out = Json::object();
  // A key reads its own default back only when it holds the other kind.
  for (const std::string& key : store.keys()) {
    const std::string a = store.getString(key, "\x01"), b = store.getString(key, "\x02");
    if (a == b) out[key] = a;
    else out[key] = store.getInt(key);
  }
  return out;
}

void RunRecorder::beginRun(RunStart start) {
  start_ = std::move(start);
  running_ = true;
  frames_ = 0;
  events_.clear();
  events_.reserve(1024);  // a level's worth of changes without growing
  prefs_ = preferencesToJson(preferences());
  const Time& t = world_.time();
  clock_ = {{"time", t.time},
            {"unscaledTime", t.unscaledTime},
            {"fixedTime", t.fixedTime},
            {"physicsAccumulator", world_.physicsAccumulator()},
            {"timeScale", t.timeScale}};
  // The frame time and screen of the frames to come, and what is held as the run begins.
  frameTime_ = t.unscaledDeltaTime > 0 ? t.unscaledDeltaTime : 1.0 / 60;
  note({0, TrackEvent::Kind::FrameTime, {}, 0, frameTime_, {}});
  const Application& app = Application::global();
  screenW_ = app.screenWidth();
  screenH_ = app.screenHeight();
  note({0, TrackEvent::Kind::Screen, {}, screenW_, static_cast<double>(screenH_), {}});
  start_.info["screen"] = {screenW_, screenH_};
  for (const char* axis : {"Horizontal", "Vertical"})
    if (float v = world_.input().getAxisRaw(axis); v != 0) note({0, TrackEvent::Kind::Axis, axis, 0, v, {}});
}

void RunRecorder::note(TrackEvent event) {
  if (!running_) return;
  event.frame = static_cast<std::uint32_t>(frames_);
  events_.push_back(std::move(event));
}

// Only what changes the input is kept: the front end sets an axis on every stick event, and a
// held button again on every repeat.
void RunRecorder::axisSet(std::string_view name, float value) {
  if (world_.input().getAxisRaw(name) == std::clamp(value, -1.0f, 1.0f)) return;
  note({0, TrackEvent::Kind::Axis, std::string(name), 0, value, {}});
}

void RunRecorder::buttonSet(std::string_view name, bool down) {
  if (world_.input().getButton(name) == down) return;
  note({0, TrackEvent::Kind::Button, std::string(name), down ? 1 : 0, 0, {}});
}

void RunRecorder::keySet(KeyCode key, bool down) {
  if (world_.input().getKey(key) == down) return;
  note({0, TrackEvent::Kind::Key, {}, static_cast<int>(key), down ? 1.0 : 0.0, {}});
}

void RunRecorder::allReleased() { note({0, TrackEvent::Kind::ReleaseAll, {}, 0, 0, {}}); }

void RunRecorder::pointerEvent(Kind kind, Vec2 screen, int pointerId) {
  TrackEvent::Kind k = kind == Kind::Move   ? TrackEvent::Kind::PointerMove
                       : kind == Kind::Down ? TrackEvent::Kind::PointerDown
                       : kind == Kind::Up   ? TrackEvent::Kind::PointerUp
                                            : TrackEvent::Kind::PointerLeave;
  note({0, k, {}, pointerId, 0, screen});
}

void RunRecorder::noteFocus(bool hasFocus) { note({0, TrackEvent::Kind::Focus, {}, hasFocus ? 1 : 0, 0, {}}); }

// The frame that ran took the world's real delta; a change of it or of the screen is noted
// for the frames after. This is the recorder's whole cost per frame.
void RunRecorder::frameEnded(World& world) {
  if (!running_) return;
  ++frames_;
  const double dt = world.time().unscaledDeltaTime;
  if (dt != frameTime_) {
    // The frame just run had another time than noted: the note goes before it, replacing a
    // note already there (the guess made as the run began).
    frameTime_ = dt;
    const auto frame = static_cast<std::uint32_t>(frames_ - 1);
    auto at = events_.end();
    while (at != events_.begin() && std::prev(at)->frame == frame) --at;
    auto noted = std::find_if(at, events_.end(), [](const TrackEvent& e) { return e.kind == TrackEvent::Kind::FrameTime; });
    if (noted != events_.end()) noted->value = dt;
    else events_.insert(at, TrackEvent{frame, TrackEvent::Kind::FrameTime, {}, 0, dt, {}});
  }
  const Application& app = Application::global();
  if (app.screenWidth() != screenW_ || app.screenHeight() != screenH_) {
    screenW_ = app.screenWidth();
    screenH_ = app.screenHeight();
    note({0, TrackEvent::Kind::Screen, {}, screenW_, static_cast<double>(screenH_), {}});
  }
}

Json RunRecorder::recording() const {
  if (!running_) return nullptr;
  Json recorded = start_.info;
  recorded["version"] = version_;
  double firstFrame = 1.0 / 60;
  for (const TrackEvent& e : events_)
    if (e.kind == TrackEvent::Kind::FrameTime) {
      firstFrame = e.value;
      break;
    }
  Json steps = Json::array();
  steps.push_back({{"preferences", prefs_}});
  // The clocks are set just before the step that begins the run, so that it begins at the time
  // it began at when recorded (a wait it starts ends when it ended then).
  for (std::size_t i = 0; i + 1 < start_.steps.size(); ++i) steps.push_back(start_.steps[i]);
  steps.push_back({{"clock", clock_}});
  if (!start_.steps.empty()) steps.push_back(start_.steps.back());
  steps.push_back({{"inputTrack", trackEventsToJson(events_)}, {"frames", frames_}});
  // The end as checks: a replay that ends elsewhere fails, naming the first value that differs.
  for (const std::string& text : start_.endProbes) {
    ProbePath probe;
    std::string error;
    Json value;
    if (!parseProbePath(text, probe, error) || !readProbe(world_, probe, value, error)) continue;
    steps.push_back({{"expect", text}, {"==", value}});
  }
  return {{"format", 1},
          {"description", "a recorded run of " + start_.title + ", " + std::to_string(frames_) + " frames"},
          {"frameTime", firstFrame},
          {"maxFrames", std::max<std::uint64_t>(frames_ + 1000, 1000)},
          {"recorded", recorded},
          {"steps", steps}};
}

// One step a line, and the track one entry a line: small, and readable in a diff.
std::string recordingText(const Json& recording) {
  std::string out = "{\n";
  for (auto it = recording.begin(); it != recording.end(); ++it) {
    if (it.key() == "steps") continue;
    out += "  " + Json(it.key()).dump() + ": " + it.value().dump() + ",\n";
  }
  out += "  \"steps\": [\n";
  const Json& steps = recording.at("steps");
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Json& step = steps[i];
    if (step.contains("inputTrack")) {
      out += "    {\"frames\": " + step.at("frames").dump() + ", \"inputTrack\": [";
      const Json& track = step.at("inputTrack");
      for (std::size_t j = 0; j < track.size(); ++j) out += std::string(j ? "," : "") + "\n      " + track[j].dump();
      out += "\n    ]}";
    } else {
      out += "    " + step.dump();
    }
    out += i + 1 < steps.size() ? ",\n" : "\n";
  }
  out += "  ]\n}\n";
  return out;
}

bool RunRecorder::keep(std::string& path, std::string& error) const {
  if (keepFolder_.empty()) {
    error = "runs are kept only in the window";
    return false;
  }
  std::string name = start_.title;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
  const std::time_t now = std::time(nullptr);
  char stamp[32] = "";
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
  path = (std::filesystem::path(keepFolder_) / (name + "-" + stamp + ".json")).string();
  return write(path, error);
}

bool RunRecorder::write(const std::string& path, std::string& error) const {
  if (!running_) {
    error = "no run has begun yet";
    return false;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::path parent = fs::path(path).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << recordingText(recording());
    if (!out.flush()) {
      error = "cannot write " + temporary;
      return false;
    }
  }
  fs::rename(temporary, path, ec);
  if (ec) {
    error = "cannot rename " + temporary + " to " + path + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace qp
