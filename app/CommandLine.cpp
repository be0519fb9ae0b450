/*
 * Turns the words after the program name into a CommandLine, in two stages. parseCommandLine picks
 * a parser by the first word; that parser collects the option values, then checks them and their
 * combinations. checkCommandLinePaths afterwards asks the file system about the paths that were
 * accepted. Both stop at the first problem and return it as text: an empty `line` marks a failed
 * parse, while an empty string from the path check means success. Parsers whose options take
 * values share takeOption, which moves the caller's index past a value it has used.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/DesktopSettings.h"
#include "game/GameName.h"

namespace qp::app {

namespace fs = std::filesystem;

namespace {

// The languages the game has texts for.
const char* const kLanguages[] = {"ru", "en"};
constexpr std::int64_t kMaxFrames = 1'000'000'000;

bool isHelp(const std::string& a) { return a == "--help" || a == "-h"; }
bool isVersion(const std::string& a) { return a == "--version" || a == "-v"; }

// Reads "--name VALUE" or "--name=VALUE" at args[i]; false when args[i] is another word.
// `what` names the value in messages ("a folder").
bool takeOption(const std::vector<std::string>& args, std::size_t& i, const std::string& name, const char* what,
                std::optional<std::string>& value, std::string& error) {
  // True means "this word was mine", even when the value is wrong, so callers must look at `error`
  // before they go on. The index moves only for the two-word form.
  const std::string& a = args[i];
  std::string v;
  if (a == name) {
    if (i + 1 >= args.size()) {
      error = name + " needs " + what + " after it";
      return true;
    }
    // The next word is taken as it stands, even one that begins with a dash: in `--lang --help`
    // the language is "--help" and no help is shown.
    v = args[++i];
  } else if (a.rfind(name + "=", 0) == 0) {
    // The prefix test includes the "=", so a longer word that merely starts with the same name
    // does not match. `--frames=60` gives "60", and `--frames=` gives an empty value, refused
    // below.
    v = a.substr(name.size() + 1);
  } else {
    return false;
  }
  // `value` still holds what an earlier use of the option gave, so this test has to come before
  // the assignment.
  if (value) error = name + " is given twice";
  else if (v.empty()) error = name + " needs " + what + ", found an empty value";
  value = v;
  return true;
}

// Leaves `line` empty, which is how callers tell a failure from a result.
ParsedCommandLine failed(std::string error) { return {std::nullopt, std::move(error)}; }

// Whole text as a number, nothing left over.
template <class T>
bool parseWhole(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  // from_chars takes no leading blanks or plus sign and reports a number too large for T through
  // `ec`. It stops quietly at the first character it cannot use, so "60fps" reads 60 with `at`
  // before `end`, and the comparison below refuses it.
  auto [at, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && at == end && !text.empty();
}

std::string languageList() {
  std::string s;
  // The separator goes before each name but the first, which gives "ru or en".
  for (const char* l : kLanguages) s += (s.empty() ? "" : " or ") + std::string(l);
  return s;
}

// "1280x720": a window of whole points within the sizes the settings accept.
bool parseGeometry(const std::string& text, std::pair<int, int>& out, std::string& error) {
  // Splits at the first x only. "1280x720x2" leaves "720x2" for the height, which parseWhole
  // refuses because of the leftover; "1280x" leaves an empty height, refused as well.
  const std::size_t x = text.find_first_of("xX");
  int w = 0, h = 0;
  if (x == std::string::npos || !parseWhole(text.substr(0, x), w) || !parseWhole(text.substr(x + 1), h)) {
    error = "--geometry needs WIDTHxHEIGHT in whole points, such as 1280x720, found \"" + text + "\"";
    return false;
  }
  using S = DesktopSettings;
  // Negative numbers parse without complaint, so the lower limits also keep those out.
  if (w < S::kMinWidth || h < S::kMinHeight || w > S::kMaxSide || h > S::kMaxSide) {
    error = "--geometry " + text + " is outside the sizes a window can have (" + std::to_string(S::kMinWidth) + "x" +
            std::to_string(S::kMinHeight) + " to " + std::to_string(S::kMaxSide) + "x" + std::to_string(S::kMaxSide) + ")";
    return false;
  }
  out = {w, h};
  return true;
}

// The window's form and the headless form share their options. --help and --version may stand
// anywhere among them, and win over what follows.
ParsedCommandLine parsePlay(const std::vector<std::string>& args) {
  CommandLine line;
  std::optional<std::string> dataDir, lang, sceneFile, frames, geometry, record, replay, bridge, renderer;
  bool headless = false;
  // This loop only gathers words and refuses repeats and unknown ones. Checks that depend on
  // several options wait until after it, because the options may come in any order.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (isHelp(a) || isVersion(a)) {
      // A fresh CommandLine drops whatever was gathered so far. A mistake earlier in the line has
      // already returned its error, so `--bogus --help` fails while `--help --bogus` shows the
      // help.
      CommandLine only;
      only.command = isHelp(a) ? Command::Help : Command::Version;
      return {only, ""};
    }
    std::string error;
    // Each call tests the same word and the chain stops at the first option that claims it. Later
    // calls must not run after that, since `i` may already point at the value.
    if (takeOption(args, i, "--data-dir", "a folder", dataDir, error) ||
        takeOption(args, i, "--lang", "a language code", lang, error) ||
        takeOption(args, i, "--scene-file", "a scene file", sceneFile, error) ||
        takeOption(args, i, "--frames", "a number of frames", frames, error) ||
        takeOption(args, i, "--geometry", "the window's size WIDTHxHEIGHT", geometry, error) ||
        takeOption(args, i, "--record", "the file to record the run in", record, error) ||
        takeOption(args, i, "--replay", "a recording or scenario file", replay, error) ||
        takeOption(args, i, "--bridge", "in-process or jni", bridge, error) ||
        takeOption(args, i, "--renderer", "auto, gpu or software", renderer, error)) {
      if (!error.empty()) return failed(error);
      continue;
    }
    if (a == "--fullscreen" || a == "-f" || a == "--windowed" || a == "-w") {
      const bool full = a == "--fullscreen" || a == "-f";
      // Tells a contradiction from a repeat: `-f -w` finds true against false and is a conflict,
      // while `-f --fullscreen` finds the same value and is reported as given twice.
      if (line.fullscreen && *line.fullscreen != full) return failed("--fullscreen and --windowed cannot both be given");
      if (line.fullscreen) return failed(a + " is given twice");
      line.fullscreen = full;
      continue;
    }
    if (a == "--standin") {
      if (i + 1 >= args.size()) return failed("--standin needs KEY=VALUE after it");
      const std::string& kv = args[++i];
      // Splits at the first "=", so "a=b=c" gives the key "a" and the value "b=c". An empty key is
      // refused but an empty value is kept. Whether the key is known is not checked here.
      const std::size_t eq = kv.find('=');
      if (eq == std::string::npos || eq == 0)
        return failed("--standin takes KEY=VALUE (advert=closed-early), found \"" + kv + "\"");
      line.standIn.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
      continue;
    }
    if (a == "--headless") {
      if (headless) return failed("--headless is given twice");
      headless = true;
      continue;
    }
    if (a == "--screenshot-after") {
      if (line.screenshotAfter) return failed("--screenshot-after is given twice");
      // Two more words are needed, so the last index used is i + 2. This option has no "=" form.
      if (i + 2 >= args.size()) return failed("--screenshot-after needs SECONDS and FILE after it");
      const std::string& seconds = args[i + 1];
      double s = 0;
      // from_chars also reads "inf" and "nan" as doubles; isfinite keeps them from becoming a
      // delay.
      if (!parseWhole(seconds, s) || !std::isfinite(s) || s < 0)
        return failed("--screenshot-after needs a number of seconds (0 or more), found \"" + seconds + "\"");
      const std::string& file = args[i + 2];
      // A FILE that starts with a dash is taken for a forgotten name: `--screenshot-after 5 --lang
      // en` stops here instead of writing a picture called "--lang". A lone "-" passes.
      if (file.empty() || (file.size() > 1 && file[0] == '-'))
        return failed("--screenshot-after " + seconds + " needs the FILE to write the picture to, found \"" + file +
                      "\"");
      line.screenshotAfter = s;
      line.screenshotFile = file;
      // Skips SECONDS and FILE; the loop's own step then moves to the word after them.
      i += 2;
      continue;
    }
    // A lone "-" is not treated as an option and ends up in one of the two messages below.
    if (a.size() > 1 && a[0] == '-') return failed("unknown option \"" + a + "\"");
    // parseCommandLine has already sent the known commands elsewhere, so a plain word in first
    // place is most likely a mistyped command. Further on it is just a stray argument.
    if (i == 0) return failed("unknown command \"" + a + "\" (the commands: prefs, run-scenario, check-content)");
    return failed("unexpected argument \"" + a + "\"");
  }

  // From here on the order of the checks decides which message the player sees when several things
  // are wrong.
  if (geometry) {
    std::pair<int, int> size;
    std::string error;
    if (!parseGeometry(*geometry, size, error)) return failed(error);
    line.geometry = size;
  }
  line.command = headless ? Command::Headless : Command::Play;
  line.dataDir = dataDir.value_or("");
  line.sceneFile = sceneFile.value_or("");
  line.recordFile = record.value_or("");
  line.replayFile = replay.value_or("");
  // The fields above may already hold both files; that does no harm, because failed() returns
  // without `line`.
  if (record && replay) return failed("--record and --replay cannot both be given");
  if (replay && sceneFile) return failed("--replay plays its own scenes; it cannot be used with --scene-file");
  if (lang) {
    bool known = false;
    for (const char* l : kLanguages) known = known || *lang == l;
    if (!known) return failed("--lang takes " + languageList() + ", found \"" + *lang + "\"");
    line.language = *lang;
  }
  if (bridge) {
    // The spelling is checked before the build's abilities, so a mistyped name is not answered
    // with advice about a JDK.
    if (*bridge != "in-process" && *bridge != "jni")
      return failed("--bridge takes in-process or jni, found \"" + *bridge + "\"");
    if (*bridge == "jni" && !hasJvmBridge())
      return failed("--bridge jni: this build has no JVM backend (no JDK was found when it was built; install "
                    "default-jdk-headless and build again); the in-process stand-ins are this build's only bridge");
    line.bridge = *bridge;
  }
  // Without the option line.renderer keeps its default, RendererKind::Auto.
  if (renderer) {
    const std::optional<RendererKind> kind = parseRendererKind(*renderer);
    if (!kind) return failed("--renderer takes auto, gpu or software, found \"" + *renderer + "\"");
    line.renderer = *kind;
  }
  // A headless run has no natural end, so it must be told its number of frames. The options that
  // concern the window are refused rather than ignored.
  if (headless) {
    if (!frames) return failed("--headless needs --frames N (how many frames to run)");
    if (line.screenshotAfter) return failed("--screenshot-after needs the window; it cannot be used with --headless");
    if (line.fullscreen) return failed(std::string(*line.fullscreen ? "--fullscreen" : "--windowed") +
                                       " is for the window; it cannot be used with --headless");
    if (line.geometry) return failed("--geometry is for the window; it cannot be used with --headless");
    // Asks whether the option was given, not what line.renderer holds: an explicit `--renderer
    // auto` leaves the same value as no option at all.
    if (renderer) return failed("--renderer is for the window; it cannot be used with --headless");
    if (record || replay)
      return failed(std::string(record ? "--record" : "--replay") + " is for the window; headless, `" +
                    game::kGameName + " run-scenario FILE` replays a recording");
  } else if (frames) {
    return failed("--frames is for headless runs: add --headless");
  }
  // parseWhole must run first, since it fills line.frames for the range tests after it. "0", "1.5"
  // and "1000000001" are all refused here.
  if (frames && (!parseWhole(*frames, line.frames) || line.frames < 1 || line.frames > kMaxFrames))
    return failed("--frames needs a whole number of frames from 1 to " + std::to_string(kMaxFrames) + ", found \"" +
                  *frames + "\"");
  return {line, ""};
}

// A command that takes nothing but --data-dir.
ParsedCommandLine parseDataDirOnly(const std::vector<std::string>& args, Command command, const std::string& name) {
  CommandLine line;
  line.command = command;
  std::optional<std::string> dataDir;
  // Starts at 1 because args[0] is the command's own name.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A default CommandLine has the command Help, so this shows the general help. --version is not
    // accepted after a command and falls through to "unknown option".
    if (isHelp(a)) return {CommandLine{}, ""};
    std::string error;
    if (takeOption(args, i, "--data-dir", "a folder", dataDir, error)) {
      if (!error.empty()) return failed(name + ": " + error);
      continue;
    }
    if (a.size() > 1 && a[0] == '-') return failed(name + ": unknown option \"" + a + "\"");
    return failed(name + ": unexpected argument \"" + a + "\"");
  }
  line.dataDir = dataDir.value_or("");
  return {line, ""};
}

// Takes one plain word, the scenario file, before, between or after the options. Every message
// starts with the command's name, so the player can tell which form was expected.
ParsedCommandLine parseRunScenario(const std::vector<std::string>& args) {
  CommandLine line;
  line.command = Command::RunScenario;
  std::optional<std::string> file, dataDir, contentDir;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (isHelp(a)) return {CommandLine{}, ""};
    std::string error;
    if (takeOption(args, i, "--data-dir", "a folder", dataDir, error) ||
        takeOption(args, i, "--content", "a folder", contentDir, error)) {
      if (!error.empty()) return failed("run-scenario: " + error);
      continue;
    }
    if (a.size() > 1 && a[0] == '-') return failed("run-scenario: unknown option \"" + a + "\"");
    if (file) return failed("run-scenario: takes one scenario file, found \"" + *file + "\" and \"" + a + "\"");
    // An empty word can come from an unset shell variable in quotes. It is refused here because an
    // empty path would later be reported as a missing file with no name.
    if (a.empty()) return failed("run-scenario: the scenario file is an empty word");
    file = a;
  }
  // Only the end of the loop can tell that no file was named, since options may come first.
  if (!file)
    return failed(std::string("run-scenario: needs a scenario file (") + game::kGameName +
                  " run-scenario FILE [--data-dir DIR] [--content DIR])");
  line.scenarioFile = *file;
  line.dataDir = dataDir.value_or("");
  line.contentDir = contentDir.value_or("");
  return {line, ""};
}

// Works like parseRunScenario, but the plain word is optional and there are no options besides
// help, so takeOption is not needed.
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
  // Empty stands for the game's own content, and checkCommandLinePaths skips its folder test then.
  line.contentDir = dir.value_or("");
  return {line, ""};
}

// Empty when `dataDir` is unset, a folder, or not there yet (it is made when the game starts).
std::string checkDataDir(const std::string& prefix, const std::string& dataDir) {
  std::error_code ec;
  // With `ec` passed, a failed lookup counts as "does not exist" instead of throwing, so a path
  // that cannot be examined passes here.
  if (!dataDir.empty() && fs::exists(dataDir, ec) && !fs::is_directory(dataDir, ec))
    return prefix + "--data-dir " + dataDir + " is not a folder";
  return "";
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  // Without arguments args[0] must not be touched; parsePlay then returns the Play command with
  // its defaults.
  if (args.empty()) return parsePlay(args);
  const std::string& first = args[0];
  // A command counts only as the first word. `--data-dir d prefs` goes to parsePlay, which refuses
  // "prefs" as an unexpected argument.
  if (first == "run-scenario") return parseRunScenario(args);
  if (first == "check-content") return parseCheckContent(args);
  if (first == "prefs") return parseDataDirOnly(args, Command::Prefs, "prefs");
  return parsePlay(args);
}

std::string checkCommandLinePaths(const CommandLine& line) {
  // `ec` is passed to keep the lookups from throwing and is never read: a path that cannot be
  // examined simply fails the "is a file" or "is a folder" test. The answer holds only for this
  // moment, so opening the path later can still fail.
  std::error_code ec;
  switch (line.command) {
    case Command::RunScenario:
      // Symbolic links are followed; a folder or a pipe is not a regular file and is refused.
      if (!fs::is_regular_file(line.scenarioFile, ec)) return "run-scenario: no scenario file at " + line.scenarioFile;
      if (!line.contentDir.empty() && !fs::is_directory(line.contentDir, ec))
        return "run-scenario: --content: no folder at " + line.contentDir;
      return checkDataDir("run-scenario: ", line.dataDir);
    case Command::CheckContent:
      if (!line.contentDir.empty() && !fs::is_directory(line.contentDir, ec))
        return "check-content: no folder at " + line.contentDir;
      return "";
    case Command::Prefs:
      return checkDataDir("prefs: ", line.dataDir);
    case Command::Play:
    case Command::Headless: {
      // Both commands share these checks. The parser refuses --replay, --record and
      // --screenshot-after in a headless run, so for Headless only the scene file and the data
      // folder matter.
      if (!line.sceneFile.empty() && !fs::is_regular_file(line.sceneFile, ec))
        return "--scene-file: no scene file at " + line.sceneFile;
      if (!line.replayFile.empty() && !fs::is_regular_file(line.replayFile, ec))
        return "--replay: no recording or scenario file at " + line.replayFile;
      if (!line.recordFile.empty()) {
        const fs::path file(line.recordFile);
        if (fs::is_directory(file, ec)) return "--record: " + line.recordFile + " is a folder, not a file";
        // A bare name such as "run.json" has no parent path and goes into the current folder, so
        // there is no folder to test. The parent must already exist; unlike the data folder, it is
        // not expected to be made later.
        if (!file.parent_path().empty() && !fs::is_directory(file.parent_path(), ec))
          return "--record: no folder " + file.parent_path().string() + " to write " + file.filename().string() + " in";
      }
      // The same two rules as for --record. The picture itself need not exist yet, and an existing
      // file is not refused.
      if (line.screenshotAfter) {
        const fs::path shot(line.screenshotFile);
        if (fs::is_directory(shot, ec)) return "--screenshot-after: " + line.screenshotFile + " is a folder, not a file";
        const fs::path folder = shot.parent_path();
        if (!folder.empty() && !fs::is_directory(folder, ec))
          return "--screenshot-after: no folder " + folder.string() + " to write " + shot.filename().string() + " in";
      }
      return checkDataDir("", line.dataDir);
    }
    case Command::Help:
    case Command::Version:
      return "";
  }
  return "";
}

// Decided when the program is built, by QP_HAVE_JNI. parsePlay uses it to refuse `--bridge jni` at
// once rather than when the bridge is started.
bool hasJvmBridge() {
#ifdef QP_HAVE_JNI
  return true;
#else
  return false;
#endif
}

// The choices are written out by hand in this text, so a new language in kLanguages or a new
// option in parsePlay has to be added here as well.
std::string usageText() {
  const std::string name = game::kGameName;
  return "Usage:\n"
         "  " + name + " [-f|--fullscreen | -w|--windowed] [--geometry WxH] [--data-dir DIR] [--lang ru|en]\n"
         "            [--scene-file FILE] [--screenshot-after SECONDS FILE] [--renderer auto|gpu|software]\n"
         "      Opens the game window and plays. --fullscreen and --windowed choose how the window\n"
         "      opens and --geometry its size in points (1280x720); without them it opens as it was\n"
         "      left last time. --lang chooses the language of the texts (default: the one chosen in\n"
         "      the settings, else the system's). --scene-file shows that scene instead of the first\n"
         "      one of the build list. --screenshot-after writes a PNG picture of the window to FILE\n"
         "      after SECONDS of real time and quits. In the window F1 opens the settings (keys,\n"
         "      vsync, frame-rate cap, language), F11 switches fullscreen and F12 saves a screenshot\n"
         "      into DIR/screenshots. Exit code 3 when there is no display to open the window on.\n"
         "      --standin KEY=VALUE sets how the publisher SDKs' stand-ins answer (advert=closed-early,\n"
         "      agreement=agree, login=cancel, ...; see docs/publisher-services.md), after\n"
         "      DIR/standin.json; it may be given more than once. --bridge jni runs them as our Java\n"
         "      stand-ins in an embedded JVM (needs a JDK) instead of in-process (the default).\n"
         "      --record FILE writes the last level run played (its start and its input frame by\n"
         "      frame) to FILE when the window closes; --replay FILE plays such a recording, or any\n"
         "      scenario file, in the window (`run-scenario FILE` plays it headless). The win\n"
         "      screen's \"Keep this run\" writes the run into DIR/replays. --renderer gpu draws\n"
         "      with the graphics card, software in memory; auto (the default) takes the card\n"
         "      where the machine has one (a node in /dev/dri or /dev/nvidia0).\n"
         "  " + name + " --headless --frames N [--data-dir DIR] [--lang ru|en] [--scene-file FILE]\n"
         "      Starts the game the same way without a window and with silent sound, and runs N\n"
         "      frames at the game's frame time (1/60 s unless the game sets a frame rate).\n"
         "  " + name + " prefs [--data-dir DIR]\n"
         "      Prints every stored preference as key = value (strings quoted), for looking into a\n"
         "      damaged save. It reads a copy and never changes the files.\n"
         "  " + name + " run-scenario FILE [--data-dir DIR] [--content DIR]\n"
         "      Runs a scenario file headless: scripted input at a fixed frame time, probes printed\n"
         "      as JSON lines on standard output. Exit code 1 when a step fails. --content runs it\n"
         "      on another content folder (its build list, scenes and art), unless the scenario\n"
         "      names its own.\n"
         "  " + name + " check-content [DIR]\n"
         "      Parses and builds every scene and template file of a content folder (default: the\n"
         "      game's own) and checks its build.json. Exit code 1 when any error is found.\n"
         "  " + name + " -v|--version\n"
         "  " + name + " -h|--help\n"
         "DIR holds the player's data: the preference store (DIR/prefs.json) and screenshots; the\n"
         "default is $XDG_DATA_HOME/" + name + " or ~/.local/share/" + name + ". The window's settings\n"
         "live apart from them, in $XDG_CONFIG_HOME/" + name + "/settings.json or ~/.config/" + name + "/settings.json;\n"
         "game-controller mappings are read from gamecontrollerdb.txt there and from the file\n"
         "SDL_GAMECONTROLLERCONFIG_FILE names.\n"
         "A bad command line ends with exit code 2.\n";
}

}  // namespace qp::app
