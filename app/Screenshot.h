#pragma once
// Pictures of the window as PNG files: F12 saves one into the data folder, and
// --screenshot-after saves one to a named file (checks of the renderer, store pages).
#include <ctime>
#include <string>

#include "app/SdlWindow.h"

namespace qp::app {

// Writes what the renderer has drawn so far, before it is presented (after presenting, the
// drawing buffer's content is undefined). False with the reason on failure.
bool saveScreenshot(SDL_Renderer* renderer, PixelSize output, const std::string& file, std::string& error);

// A name for a new screenshot in <dataDir>/screenshots, made if need be:
// <game name>-YYYYMMDD-HHMMSS.png (game/GameName.h), with -2, -3 ... when that is taken. Never an
// existing file.
std::string newScreenshotPath(const std::string& dataDir, std::time_t now, std::string& error);

}  // namespace qp::app
