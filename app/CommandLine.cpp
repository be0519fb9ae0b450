#include "app/CommandLine.h"

#include <filesystem>
#include <system_error>

namespace qp::app {

namespace fs = std::filesystem;

namespace {

bool isHelp(const std::string& a) { return a == "--help" || a == "-h"; }

// Reads "--name VALUE" or "--name=VALUE" at args[i]; false when args[i] is another word.
bool takeOption(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
                std::optional<std::string>& value, std::string& error) {
  const std::string& a = args[i];
  std::string v;
  if (a == name) {
    if (i + 1 >= args.size()) {
      error = name + " needs a folder after it";
      return true;
    }
    v = args[++i];
  } else if (a.rfind(name + "=", 0) == 0) {
    v = a.substr(name.size() + 1);
  } else {
    return false;
  }
  if (value) error = name + " is given twice";
  else if (v.empty()) error = name + " needs a folder, found an empty value";
  value = v;
  return true;
}

ParsedCommandLine failed(std::string error) { return {std::nullopt, std::move(error)}; }

ParsedCommandLine parseRunScenario(const std::vector<std::string>& args) {
  CommandLine line;
  line.command = Command::RunScenario;
  std::optional<std::string> file, dataDir;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (isHelp(a)) return {CommandLine{}, ""};
    std::string error;
    if (takeOption(args, i, "--data-dir", dataDir, error)) {
      if (!error.empty()) return failed("run-scenario: " + error);
      continue;
    }
    if (a.size() > 1 && a[0] == '-') return failed("run-scenario: unknown option \"" + a + "\"");
    if (file) return failed("run-scenario: takes one scenario file, found \"" + *file + "\" and \"" + a + "\"");
    if (a.empty()) return failed("run-scenario: the scenario file is an empty word");
    file = a;
  }
  if (!file) return failed("run-scenario: needs a scenario file (quietpaws run-scenario FILE [--data-dir DIR])");
  line.scenarioFile = *file;
  line.dataDir = dataDir.value_or("");
  return {line, ""};
}

ParsedCommandLine parseCheckContent(const std::vector<std::string>& args) {
  CommandLine line;
  line.command = Command::CheckContent;
  std::optional<std::string> dir;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (isHelp(a)) return {CommandLine{}, ""};
    if (a.size() > 1 && a[0] == '-') return failed("check-content: unknown option \"" + a + "\"");
    if (dir) return failed("check-content: takes at most one folder, found \"" + *dir + "\" and \"" + a + "\"");
    if (a.empty()) return failed("check-content: the folder is an empty word");
    dir = a;
  }
  line.contentDir = dir.value_or("");
  return {line, ""};
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return failed("no command given (the game window is not part of this build yet)");
  const std::string& first = args[0];
  if (isHelp(first) || first == "--version") {
    if (args.size() > 1) return failed(first + " takes nothing after it, found \"" + args[1] + "\"");
    CommandLine line;
    line.command = isHelp(first) ? Command::Help : Command::Version;
    return {line, ""};
  }
  if (first == "run-scenario") return parseRunScenario(args);
  if (first == "check-content") return parseCheckContent(args);
  if (!first.empty() && first[0] == '-') return failed("unknown option \"" + first + "\"");
  return failed("unknown command \"" + first + "\" (the commands: run-scenario, check-content)");
}

std::string checkCommandLinePaths(const CommandLine& line) {
  std::error_code ec;
  if (line.command == Command::RunScenario) {
    if (!fs::is_regular_file(line.scenarioFile, ec))
      return "run-scenario: no scenario file at " + line.scenarioFile;
    if (!line.dataDir.empty() && fs::exists(line.dataDir, ec) && !fs::is_directory(line.dataDir, ec))
      return "run-scenario: --data-dir " + line.dataDir + " is not a folder";
  }
  if (line.command == Command::CheckContent && !line.contentDir.empty() && !fs::is_directory(line.contentDir, ec))
    return "check-content: no folder at " + line.contentDir;
  return "";
}

std::string usageText() {
  return "Usage:\n"
         "  quietpaws run-scenario FILE [--data-dir DIR]\n"
         "      Runs a scenario file headless: scripted input at a fixed frame time, probes printed\n"
         "      as JSON lines on standard output. Exit code 1 when a step fails.\n"
         "      DIR holds the preference store (DIR/prefs.json); the default is\n"
         "      $XDG_DATA_HOME/quietpaws or ~/.local/share/quietpaws.\n"
         "  quietpaws check-content [DIR]\n"
         "      Parses and builds every scene and template file of a content folder (default: the\n"
         "      game's own) and checks its build.json. Exit code 1 when any error is found.\n"
         "  quietpaws --version\n"
         "  quietpaws --help\n"
         "A bad command line ends with exit code 2.\n";
}

}  // namespace qp::app
