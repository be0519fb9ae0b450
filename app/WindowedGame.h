#pragma once
// The game in its window: reads the desktop settings, opens the window as they (and the command
// line) say, starts the game as the headless run does, and runs frames until the window is
// closed or the game quits; then keeps the window's size and fullscreen for next time.
#include <optional>
#include <string>
#include <utility>

#include "app/RendererChoice.h"
#include "engine/startup/GameSession.h"

namespace qp::app {

struct WindowedRequest {
  GameStart start;
  std::optional<double> screenshotAfter;  // seconds of real time; then save and quit
  std::string screenshotFile;
  std::string configDir;                  // the settings and controller mappings
  std::optional<bool> fullscreen;         // --fullscreen / --windowed; unset: as last time
  std::optional<std::pair<int, int>> geometry;  // --geometry; unset: as last time
  RendererKind renderer = RendererKind::Auto;   // --renderer
  std::string recordFile;   // --record: the last level run is written there at the end
  std::string replayFile;   // --replay: a recording or a scenario, played before the player takes over
  std::string gameVersion;  // written into recordings; a recording of another version is refused
};

// Every level run is recorded (RunRecorder), so the win screen can keep it: each frame gets a
// whole number of the intervals it is paced to, and scene loads are waited for, so that a replay
// meets the same frames.
// The exit code: 0 when the player or the game quit, kExitNoDisplay (3) when there is no
// display, 1 when the game cannot start. Messages go to standard error.
int runWindowedGame(const WindowedRequest& request);

}  // namespace qp::app
