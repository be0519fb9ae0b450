#pragma once
// The commands of the game's binary that run without a window. The front end parses the
// command line and calls these; everything they do is testable here.
#include <iosfwd>
#include <string>

namespace qp {

// Exit codes of the binary.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a scenario or a content check failed
constexpr int kExitUsage = 2;   // a bad command line

struct RunScenarioRequest {
  std::string scenarioFile;
  std::string dataDir;     // the preference store lives in <dataDir>/prefs.json
  std::string contentDir;  // the build list, scenes and templates
  std::string gameVersion; // a recording made by another version is refused
};

// Reads and runs a scenario headless. A recorded run (one with "recorded") plays on a store of
// its own in memory, so that its preferences never replace the player's. Probe lines go to `out`; problems of the preference
// store, the failure (naming file and step) and a closing summary go to `err`. The game's
// components must be registered before.
int runScenarioCommand(const RunScenarioRequest& request, std::ostream& out, std::ostream& err);

// Checks a content folder; every error goes to `out`, one a line, then a summary.
int checkContentCommand(const std::string& contentDir, std::ostream& out);

}  // namespace qp
