#pragma once
// Game-controller mappings (SDL's text form, one controller a line, '#' starts a comment) for pads
// SDL does not know by itself. They are read from gamecontrollerdb.txt in the settings folder,
// then from the file SDL_GAMECONTROLLERCONFIG_FILE names, so that file has the last word.
// Each line SDL refuses is reported with its file and line number; the others still count.
#include <string>
#include <vector>

namespace qp::app {

struct MappingsRead {
  int added = 0;                      // lines SDL took
  std::vector<std::string> problems;  // "FILE:LINE: why"
};

// Needs SDL's game-controller system started. A missing file adds nothing and is no problem
// unless `mustExist` (a file the player named).
MappingsRead addControllerMappings(const std::string& file, bool mustExist);

}  // namespace qp::app
