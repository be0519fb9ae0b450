// The command line of the quietpaws binary: what it accepts, and what it refuses with which message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/CommandLine.h"

namespace qp::app {
namespace {

using ::testing::HasSubstr;

TEST(CommandLine, AcceptedForms) {
  struct Case {
    std::vector<std::string> args;
    Command command;
    std::string file, dataDir, contentDir;
  };
  const Case cases[] = {
      {{"--help"}, Command::Help, "", "", ""},
      {{"-h"}, Command::Help, "", "", ""},
      {{"--version"}, Command::Version, "", "", ""},
      {{"run-scenario", "demo.json"}, Command::RunScenario, "demo.json", "", ""},
      {{"run-scenario", "demo.json", "--data-dir", "/tmp/d"}, Command::RunScenario, "demo.json", "/tmp/d", ""},
      {{"run-scenario", "--data-dir", "/tmp/d", "demo.json"}, Command::RunScenario, "demo.json", "/tmp/d", ""},
      {{"run-scenario", "--data-dir=/tmp/d", "demo.json"}, Command::RunScenario, "demo.json", "/tmp/d", ""},
      {{"run-scenario", "demo.json", "--help"}, Command::Help, "", "", ""},
      {{"check-content"}, Command::CheckContent, "", "", ""},
      {{"check-content", "content"}, Command::CheckContent, "", "", "content"},
  };
  for (const auto& c : cases) {
    ParsedCommandLine p = parseCommandLine(c.args);
    ASSERT_TRUE(p.line) << c.args.front() << ": " << p.error;
    EXPECT_EQ(p.line->command, c.command) << c.args.size();
    EXPECT_EQ(p.line->scenarioFile, c.file);
    EXPECT_EQ(p.line->dataDir, c.dataDir);
    EXPECT_EQ(p.line->contentDir, c.contentDir);
  }
}

TEST(CommandLine, RefusedFormsSayWhy) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "no command given"},
      {{"play"}, "unknown command \"play\""},
      {{"--fast"}, "unknown option \"--fast\""},
      {{"--version", "x"}, "--version takes nothing after it"},
      {{"run-scenario"}, "run-scenario: needs a scenario file"},
      {{"run-scenario", "a.json", "b.json"}, "takes one scenario file, found \"a.json\" and \"b.json\""},
      {{"run-scenario", "a.json", "--data-dir"}, "--data-dir needs a folder after it"},
      {{"run-scenario", "a.json", "--data-dir="}, "--data-dir needs a folder, found an empty value"},
      {{"run-scenario", "a.json", "--data-dir", "x", "--data-dir", "y"}, "--data-dir is given twice"},
      {{"run-scenario", "a.json", "--speed", "2"}, "run-scenario: unknown option \"--speed\""},
      {{"check-content", "a", "b"}, "check-content: takes at most one folder"},
      {{"check-content", "--data-dir", "x"}, "check-content: unknown option \"--data-dir\""},
  };
  for (const auto& [args, message] : cases) {
    ParsedCommandLine p = parseCommandLine(args);
    EXPECT_FALSE(p.line) << message;
    EXPECT_THAT(p.error, HasSubstr(message));
  }
}

TEST(CommandLine, PathsMustBeUsable) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(::testing::TempDir()) / "qp_command_line";
  fs::create_directories(dir);
  std::ofstream(dir / "run.json") << "{}";

  CommandLine run;
  run.command = Command::RunScenario;
  run.scenarioFile = (dir / "run.json").string();
  EXPECT_EQ(checkCommandLinePaths(run), "");
  run.dataDir = (dir / "not-yet").string();  // made when the run starts
  EXPECT_EQ(checkCommandLinePaths(run), "");
  run.dataDir = run.scenarioFile;
  EXPECT_THAT(checkCommandLinePaths(run), HasSubstr("is not a folder"));
  run.dataDir.clear();
  run.scenarioFile = (dir / "gone.json").string();
  EXPECT_THAT(checkCommandLinePaths(run), HasSubstr("no scenario file at "));
  run.scenarioFile = dir.string();  // a folder is no scenario file
  EXPECT_THAT(checkCommandLinePaths(run), HasSubstr("no scenario file at "));

  CommandLine check;
  check.command = Command::CheckContent;
  EXPECT_EQ(checkCommandLinePaths(check), "");
  check.contentDir = (dir / "nowhere").string();
  EXPECT_THAT(checkCommandLinePaths(check), HasSubstr("check-content: no folder at "));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qp::app
