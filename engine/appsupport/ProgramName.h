#pragma once
// The name the running program goes by. The engine's commands write it in front of their
// messages ("NAME: the data folder ... cannot be made") and into the names of their scratch
// files; the engine knows no game, so the front end sets it at start-up.
#include <string>

namespace qp {

// "game" until the front end sets a name.
const std::string& programName();
// An empty name sets "game" again.
void setProgramName(std::string name);

}  // namespace qp
