#pragma once
// Where the game finds its content and keeps the player's data. The front end hands in what
// only it can know (the executable's folder, the environment), so these rules are tested here.
#include <string>

namespace qp {

// <exeDir>/content when that folder exists (an installed game), else `fallback` (a build run
// from the source tree).
std::string chooseContentDir(const std::string& exeDir, const std::string& fallback);

// $XDG_DATA_HOME/<folderName>, else $HOME/.local/share/<folderName>; the game names its own
// folder. A relative or empty XDG_DATA_HOME is ignored, as the XDG rules ask. Empty when neither
// variable is usable.
std::string defaultDataDir(const std::string& folderName, const char* xdgDataHome, const char* home);

// The preference store's file inside a data folder.
std::string prefsFileIn(const std::string& dataDir);

}  // namespace qp
