#pragma once
// Records the run being played so that it can be played back exactly: the front end makes one
// for its world (`world.extension<RunRecorder>()`) and the game tells it when a run begins (a
// level starts) with the steps that reach that start from a fresh game. From then on it keeps
// what comes in from outside between frames (input, pointer, focus, frame time, screen size)
// and, asked for it, writes the whole as a scenario file: the preference store and the clocks
// as they were at the start, the start's steps, the input track, and the end state as checks.
//
// A replay is exact when the game's answers depend only on that: the frames get the same
// times, scene loads are waited for (the scene manager's waitForLoads), and nothing the game
// uses comes from another thread mid-run. Answers of the publisher's stand-ins do come from
// threads of their own, so a run that waits on one (an advert) is not replayed exactly.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/scenario/InputTrack.h"
#include "engine/scene/Json.h"
#include "engine/ui/PointerEvents.h"

namespace qp {

class PreferenceStore;

// What the game says about a run as it begins.
struct RunStart {
  std::string title;       // "level 3", for the description
  Json info = Json::object();  // written into "recorded" beside the version: level, language, speed
  std::vector<Json> steps;     // scenario steps that reach the start from a fresh game
  std::vector<std::string> endProbes;  // probes whose values at the end make the checks
};

class RunRecorder : public WorldExtension, public InputObserver, public PointerObserver, public FrameSystem {
 public:
  explicit RunRecorder(World& world);
  ~RunRecorder() override;

  // Written into every recording; a replay on another version is refused.
  void setGameVersion(std::string version) { version_ = std::move(version); }
  const std::string& gameVersion() const { return version_; }
  // Where keep() writes: the data folder's replays/ in the window; empty (headless) keeps nothing.
  void setKeepFolder(std::string folder) { keepFolder_ = std::move(folder); }
  const std::string& keepFolder() const { return keepFolder_; }
  // Writes the run so far into the keep folder as "<title>-<date and time>.json"; `path` names
  // the file written. False with `error` set (no folder, no run, a failed write).
  bool keep(std::string& path, std::string& error) const;
  // Pointer events fed into this one are recorded too (the front end's mouse and touch).
  void watchPointer(PointerEvents& pointer);
  // Before the pointer goes: no more reports from it.
  void unwatchPointer(PointerEvents& pointer);

  // A new run: forgets the last one and snapshots the start.
  void beginRun(RunStart start);
  bool hasRun() const { return running_; }
  std::uint64_t framesRecorded() const { return frames_; }
  const std::vector<TrackEvent>& events() const { return events_; }

  // The run so far as a scenario file; the end checks read the world now. Null without a run.
  Json recording() const;
  // Writes recording() to `path` (a temporary file, then renamed); false with `error` set.
  bool write(const std::string& path, std::string& error) const;

  // InputObserver, PointerObserver, FrameSystem
  void axisSet(std::string_view name, float value) override;
  void buttonSet(std::string_view name, bool down) override;
  void keySet(KeyCode key, bool down) override;
  void allReleased() override;
  void pointerEvent(Kind kind, Vec2 screen, int pointerId) override;
  void frameBegins(World&) override {}
  void frameEnded(World& world) override;

 private:
  void note(TrackEvent event);
  void noteFocus(bool hasFocus);
  World& world_;
  PointerEvents* pointer_ = nullptr;
  int focusListener_ = 0;
  std::string version_;
  std::string keepFolder_;
  bool running_ = false;
  RunStart start_;
  Json prefs_, clock_;
  std::uint64_t frames_ = 0;
  double frameTime_ = 0;
  int screenW_ = 0, screenH_ = 0;
  std::vector<TrackEvent> events_;
};

// A recording as the file holds it: one step a line, the input track one entry a line.
std::string recordingText(const Json& recording);

// Every key of the store with its value: whole numbers as numbers, texts as texts.
Json preferencesToJson(const PreferenceStore& store);

}  // namespace qp
