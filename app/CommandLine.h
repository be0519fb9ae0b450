#pragma once
// The command line of the quietpaws binary:
//
//   quietpaws run-scenario FILE [--data-dir DIR]
//   quietpaws check-content [DIR]
//   quietpaws --version | --help
#include <optional>
#include <string>
#include <vector>

namespace qp::app {

enum class Command { Help, Version, RunScenario, CheckContent };

struct CommandLine {
  Command command = Command::Help;
  std::string scenarioFile;  // run-scenario FILE
  std::string dataDir;       // --data-dir DIR; empty: the default data folder
  std::string contentDir;    // check-content DIR; empty: the game's own content folder
};

struct ParsedCommandLine {
  std::optional<CommandLine> line;
  std::string error;  // what was wrong, when `line` is empty
};

// `args` are the arguments after the program name.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

// Checks that the paths named on the command line are usable: the scenario file exists, the
// content folder exists, the data folder is a folder or can become one. Empty when they are.
std::string checkCommandLinePaths(const CommandLine& line);

std::string usageText();

}  // namespace qp::app
