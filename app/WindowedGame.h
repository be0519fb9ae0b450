#pragma once
// The game in its window: reads the desktop settings, opens the window as they (and the command
// line) say, starts the game as the headless run does, and runs frames until the window is
// closed or the game quits; then keeps the window's size and fullscreen for next time.
#include <optional>
#include <string>
#include <utility>

#include "engine/startup/GameSession.h"

namespace qp::app {

struct WindowedRequest {
  GameStart start;
  std::optional<double> screenshotAfter;  // seconds of real time; then save and quit
  std::string screenshotFile;
  std::string configDir;                  // the settings and controller mappings
  std::optional<bool> fullscreen;         // --fullscreen / --windowed; unset: as last time
  std::optional<std::pair<int, int>> geometry;  // --geometry; unset: as last time
};

// The exit code: 0 when the player or the game quit, kExitNoDisplay (3) when there is no
// display, 1 when the game cannot start. Messages go to standard error.
int runWindowedGame(const WindowedRequest& request);

}  // namespace qp::app
