#pragma once
// Starting the game without any platform: the content folder, the build list, the player's
// preference store, the device language and the first scene. The window and the headless run
// both start through here, so the game finds the same things at start-up in both.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qp {

class World;
class PreferenceStore;

struct GameStart {
  std::string contentDir;  // the build list, scenes, templates, art
  std::string dataDir;     // the preference store lives in <dataDir>/prefs.json
  std::string language;    // "ru", "en"; empty: the device's own
  std::string sceneFile;   // shown instead of the build list's first scene (checks of the front end)
  // Settings from the command line for the platform's stand-ins, read by the game's start-up
  // hooks (key, value; in order).
  std::vector<std::pair<std::string, std::string>> platformSettings = {};
  // A scenario that plays the game's very first start ("firstStart": true): the game's scenario
  // hooks prepare no player of their own.
  bool firstStart = false;
};

class GameSession {
 public:
  GameSession();
  // Ends the world first (its last callbacks may still write preferences), then the store.
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // False when the game cannot start; the reason goes to `err`. Problems of the preference
  // store are reported to `err` too, but the game starts anyway (the store set the file aside).
  bool start(const GameStart& start, std::ostream& err);
  // A world for playing a scenario or a recorded run as `run-scenario` does: a preference store
  // of its own in memory (a replay never touches the player's), the content folder's build list,
  // no scene yet, and the start-up hooks a scenario meets (the game's platform services). False
  // with the reason in `err`.
  bool startForScenario(const GameStart& start, std::ostream& err);

  World& world() { return *world_; }
  // One frame of `dt` real seconds. Keeps the silent audio's clock on the world's real time, so
  // sounds end on time when nothing really plays them.
  void frame(double dt);

 private:
  // A fresh world on the content folder with its build list read; false with the reason in `err`.
  bool newWorld(const std::string& contentDir, std::ostream& err);
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<World> world_;
};

// The frame time of a run at a fixed rate: 1 / targetFrameRate, or 1/60 when it is unset (<= 0).
double fixedFrameTime(int targetFrameRate);

struct HeadlessRequest {
  GameStart start;
  std::int64_t frames = 0;
};

// Starts the game and runs `frames` frames at the fixed frame time of the target frame rate
// (read again every frame, as the game may change it), with no window and silent audio. Stops
// early when the game quits. A summary line goes to `out`.
int runHeadlessCommand(const HeadlessRequest& request, std::ostream& out, std::ostream& err);

}  // namespace qp
