// The quietpaws binary: parses the command line and hands each command to the engine's tools,
// or opens the game window.
#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/CommandLine.h"
#include "app/DesktopSettings.h"
#include "app/InstallPaths.h"
#include "app/JvmBridge.h"
#include "app/TheoraVideo.h"
#include "engine/bridge/JavaBridge.h"
#include "app/WindowedGame.h"
#include "engine/appsupport/ProgramName.h"
#include "engine/scene/Registry.h"
#include "engine/startup/Commands.h"
#include "engine/startup/DataPaths.h"
#include "engine/startup/GameSession.h"
#include "engine/startup/PreferenceListing.h"
#include "game/GameName.h"
#include "game/GameRegistry.h"

namespace {

// The folder of the running executable, where an installed game keeps its content.
std::string executableDir(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  return ec ? std::string() : exe.parent_path().string();
}

int usageError(const std::string& message) {
  std::cerr << qp::programName() << ": " << message << "\nTry '" << qp::programName() << " --help'.\n";
  return qp::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // Large blocks (pictures being rasterised, textures of the software renderer) come straight
  // from the system and go back to it when freed. Left to itself, the allocator raises this
  // threshold after the first such block is freed and serves the later ones from its heap, where
  // the holes they leave stay resident: 13 MB after half a minute of play.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  qp::setProgramName(qp::game::kGameName);
  const std::vector<std::string> args(argv + 1, argv + argc);
  qp::app::ParsedCommandLine parsed = qp::app::parseCommandLine(args);
  if (!parsed.line) return usageError(parsed.error);
  const qp::app::CommandLine& line = *parsed.line;

  switch (line.command) {
    case qp::app::Command::Help:
      std::cout << qp::app::usageText();
      return qp::kExitOk;
    case qp::app::Command::Version:
      std::cout << qp::programName() << " " << QP_VERSION << '\n';
      return qp::kExitOk;
    default:
      break;
  }
  if (std::string error = qp::app::checkCommandLinePaths(line); !error.empty()) return usageError(error);

  qp::game::registerComponents(qp::Registry::global());
  // The publisher SDKs' stand-ins run threads of their own: they end with the command, before
  // the program's statics go.
  struct EndBridge {
    ~EndBridge() { qp::bridge::JavaBridge::install(nullptr); }
  } endBridge;
#ifdef QP_HAVE_THEORA
  qp::setVideoOpener(qp::app::openTheoraClip);  // the splash's clip, in the window and headless
#endif
  const qp::app::ContentSearch content = qp::app::findContentDir(
      executableDir(argc > 0 ? argv[0] : nullptr), QP_INSTALLED_CONTENT, QP_BUILD_DIR, QP_SOURCE_CONTENT_DIR);
  const std::string& contentDir = content.found;
  const bool ownContent = line.contentDir.empty() && line.command != qp::app::Command::Prefs;
  if (ownContent && contentDir.empty()) {
    std::cerr << qp::programName() << ": the game's content folder is not where it should be; looked in:";
    for (const std::string& place : content.looked) std::cerr << "\n  " << place;
    std::cerr << "\nReinstall the game, or run it from its build folder.\n";
    return qp::kExitFailed;
  }

  if (line.command == qp::app::Command::CheckContent)
    return qp::checkContentCommand(line.contentDir.empty() ? contentDir : line.contentDir, std::cout);

  const std::string dataDir =
      line.dataDir.empty() ? qp::defaultDataDir(qp::game::kGameName, std::getenv("XDG_DATA_HOME"), std::getenv("HOME")) : line.dataDir;
  if (dataDir.empty()) {
    std::cerr << qp::programName() << ": no data folder: neither XDG_DATA_HOME nor HOME is set; pass --data-dir DIR\n";
    return qp::kExitFailed;
  }

  qp::GameStart start{contentDir, dataDir, line.language, line.sceneFile, line.standIn};
  // The publisher services take the bridge installed here; without one they install the
  // in-process stand-ins.
  if (line.bridge == "jni" && (line.command == qp::app::Command::Play || line.command == qp::app::Command::Headless)) {
    double seconds = 0;
    if (std::string why = qp::app::installJvmBridge(contentDir, seconds); !why.empty()) {
      std::cerr << qp::programName() << ": --bridge jni: " << why << '\n';
      return qp::kExitFailed;
    }
    std::cerr << qp::programName() << ": the publisher's stand-ins run in the JVM (started in "
              << int(seconds * 1000 + 0.5) << " ms)\n";
  }
  switch (line.command) {
    case qp::app::Command::Prefs:
      return qp::listPreferencesCommand(dataDir, std::cout, std::cerr);
    case qp::app::Command::Headless:
      return qp::runHeadlessCommand({start, line.frames}, std::cout, std::cerr);
    case qp::app::Command::Play: {
      const std::string configDir =
          qp::app::defaultConfigDir(qp::game::kGameName, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
      if (configDir.empty()) {
        std::cerr << qp::programName() << ": no settings folder: neither XDG_CONFIG_HOME nor HOME is set\n";
        return qp::kExitFailed;
      }
      qp::app::WindowedRequest request;
      request.start = start;
      request.screenshotAfter = line.screenshotAfter;
      request.screenshotFile = line.screenshotFile;
      request.configDir = configDir;
      request.fullscreen = line.fullscreen;
      request.geometry = line.geometry;
      request.renderer = line.renderer;
      request.recordFile = line.recordFile;
      request.replayFile = line.replayFile;
      request.gameVersion = QP_VERSION;
      return qp::app::runWindowedGame(request);
    }
    default:
      break;
  }
  qp::RunScenarioRequest request;
  request.scenarioFile = line.scenarioFile;
  request.contentDir = line.contentDir.empty() ? contentDir : line.contentDir;
  request.dataDir = dataDir;
  request.gameVersion = QP_VERSION;
  return qp::runScenarioCommand(request, std::cout, std::cerr);
}
