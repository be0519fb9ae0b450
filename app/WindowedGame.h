#pragma once
// The game in its window: opens it, starts the game as the headless run does, and runs frames
// until the window is closed or the game quits.
#include <optional>
#include <string>

#include "engine/startup/GameSession.h"

namespace qp::app {

struct WindowedRequest {
  GameStart start;
  std::optional<double> screenshotAfter;  // seconds of real time; then save and quit
  std::string screenshotFile;
};

// The exit code: 0 when the player or the game quit, kExitNoDisplay (3) when there is no
// display, 1 when the game cannot start. Messages go to standard error.
int runWindowedGame(const WindowedRequest& request);

}  // namespace qp::app
