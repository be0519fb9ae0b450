#pragma once
// The command line of the quietpaws binary:
//
//   quietpaws [--fullscreen|-f | --windowed|-w] [--geometry WxH] [--data-dir DIR] [--lang ru|en]
//             [--scene-file FILE] [--screenshot-after SECONDS FILE] [--standin KEY=VALUE]...
//             [--record FILE | --replay FILE]
//             [--bridge in-process|jni] [--renderer auto|gpu|software]
//   quietpaws --headless --frames N [--data-dir DIR] [--lang ru|en] [--scene-file FILE] [--standin KEY=VALUE]...
//             [--bridge in-process|jni]
//   quietpaws prefs [--data-dir DIR]
//   quietpaws run-scenario FILE [--data-dir DIR]
//   quietpaws check-content [DIR]
//   quietpaws --version|-v | --help|-h
// Options come in any order.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/RendererChoice.h"

namespace qp::app {

enum class Command { Help, Version, Play, Headless, Prefs, RunScenario, CheckContent };

struct CommandLine {
  Command command = Command::Help;
  std::string scenarioFile;  // run-scenario FILE
  std::string dataDir;       // --data-dir DIR; empty: the default data folder
  std::string contentDir;    // check-content DIR, run-scenario --content DIR; empty: the game's own
  std::string language;      // --lang; empty: the device's language
  std::string sceneFile;     // --scene-file FILE; empty: the build list's first scene
  std::int64_t frames = 0;   // --frames N of a headless run
  std::optional<double> screenshotAfter;  // --screenshot-after SECONDS FILE: seconds of real time
  std::string screenshotFile;
  std::string recordFile;  // --record FILE: the last level run played in the window goes there
  std::string replayFile;  // --replay FILE: a recording or a scenario, played in the window
  std::optional<bool> fullscreen;         // --fullscreen (true) or --windowed (false); unset: as last time
  std::optional<std::pair<int, int>> geometry;  // --geometry WxH: the window's size in points
  RendererKind renderer = RendererKind::Auto;   // --renderer: what draws the window
  // --standin KEY=VALUE, repeatable: settings of the publisher SDKs' stand-ins, in order.
  std::vector<std::pair<std::string, std::string>> standIn;
  // --bridge: which backend runs the publisher SDKs' stand-ins: "in-process" (the default, no
  // JVM needed) or "jni" (our Java stand-ins in an embedded JVM, in builds that have it).
  std::string bridge = "in-process";
};

// Whether this build has the JVM backend of the Java bridge.
bool hasJvmBridge();

struct ParsedCommandLine {
  std::optional<CommandLine> line;
  std::string error;  // what was wrong, when `line` is empty
};

// `args` are the arguments after the program name.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

// Checks that the paths named on the command line are usable: the files to read exist, the
// data folder is a folder or can become one, a screenshot can be written where it is asked
// for. Empty when they are.
std::string checkCommandLinePaths(const CommandLine& line);

std::string usageText();

}  // namespace qp::app
