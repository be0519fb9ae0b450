// The command line of the quietpaws binary: what it accepts, and what it refuses with which message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/CommandLine.h"

namespace qp::app {
namespace {

using ::testing::HasSubstr;

// Runs command lines that must parse and compares the command and the three paths with the table.
// An option's value may follow as the next word or after an equals sign, and options may stand
// before or after the scenario file.
TEST(CommandLine, AcceptedForms) {
  struct Case {
    std::vector<std::string> args;
    Command command;
    std::string file, dataDir, contentDir;
  };
  // An empty string means that the path was not given, except in the help row with demo.json:
  // there help takes over the whole line and the file is expected to be dropped. A line with no
  // command is Play.
  const Case cases[] = {
      {{"--help"}, Command::Help, "", "", ""},
      {{"-h"}, Command::Help, "", "", ""},
      {{"--version"}, Command::Version, "", "", ""},
      {{"-v"}, Command::Version, "", "", ""},
      {{"--lang", "ru", "-v"}, Command::Version, "", "", ""},
      {{"run-scenario", "demo.json"}, Command::RunScenario, "demo.json", "", ""},
      {{"run-scenario", "demo.json", "--data-dir", "/tmp/d"}, Command::RunScenario, "demo.json", "/tmp/d", ""},
      {{"run-scenario", "--data-dir", "/tmp/d", "demo.json"}, Command::RunScenario, "demo.json", "/tmp/d", ""},
      {{"run-scenario", "--data-dir=/tmp/d", "demo.json"}, Command::RunScenario, "demo.json", "/tmp/d", ""},
      {{"run-scenario", "demo.json", "--help"}, Command::Help, "", "", ""},
      {{"run-scenario", "demo.json", "--content", "/tmp/c"}, Command::RunScenario, "demo.json", "", "/tmp/c"},
      {{"check-content"}, Command::CheckContent, "", "", ""},
      {{"check-content", "content"}, Command::CheckContent, "", "", "content"},
      {{}, Command::Play, "", "", ""},
      {{"--data-dir", "/tmp/d"}, Command::Play, "", "/tmp/d", ""},
      {{"prefs"}, Command::Prefs, "", "", ""},
      {{"prefs", "--data-dir=/tmp/d"}, Command::Prefs, "", "/tmp/d", ""},
  };
  for (const auto& c : cases) {
    ParsedCommandLine p = parseCommandLine(c.args);
    // The checks below dereference p.line, so a refused line has to stop the test here;
    // EXPECT_TRUE would carry on into an empty result.
    ASSERT_TRUE(p.line) << c.args.front() << ": " << p.error;
    EXPECT_EQ(p.line->command, c.command) << c.args.size();
    EXPECT_EQ(p.line->scenarioFile, c.file);
    EXPECT_EQ(p.line->dataDir, c.dataDir);
    EXPECT_EQ(p.line->contentDir, c.contentDir);
  }
}

TEST(CommandLine, StandInSettingsKeepTheirOrder) {
  // --headless and --frames are both there because neither is accepted without the other.
  ParsedCommandLine p = parseCommandLine({"--headless", "--frames", "3", "--standin", "advert=load-failed", "--standin",
                                          "login=log in", "--standin", "advert=watched", "--standin", "page.forum="});
  ASSERT_TRUE(p.line) << p.error;
  using KV = std::pair<std::string, std::string>;
  // Both advert values are kept, the space in "log in" survives, and "page.forum=" gives an empty
  // value; an empty key, as in "=watched", is refused in the next test.
  EXPECT_EQ(p.line->standIn, (std::vector<KV>{{"advert", "load-failed"}, {"login", "log in"}, {"advert", "watched"}, {"page.forum", ""}}));
}

// Checks that a refused line yields no result and an error containing the given words. The match
// is on a part of the message, so a row can quote just the part that differs, such as found "10x".
TEST(CommandLine, RefusedFormsSayWhy) {
  // Rows fix which fault is named when several readings are possible. "x --version" complains of
  // the command; -f with --fullscreen counts as one option given twice; --lang after
  // "--screenshot-after 1" is not taken as the picture's file. "-1280x720" is read as a size and
  // refused for its range, while "1280.5x720" is refused for its form. The doubled --bridge jni
  // row expects the same message with and without a JVM backend, so the repeat has to be reported
  // in preference to a missing backend.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"play"}, "unknown command \"play\""},
      {{"--fast"}, "unknown option \"--fast\""},
      {{"x", "--version"}, "unknown command \"x\""},
      {{"run-scenario"}, "run-scenario: needs a scenario file"},
      {{"run-scenario", "a.json", "b.json"}, "takes one scenario file, found \"a.json\" and \"b.json\""},
      {{"run-scenario", "a.json", "--data-dir"}, "--data-dir needs a folder after it"},
      {{"run-scenario", "a.json", "--data-dir="}, "--data-dir needs a folder, found an empty value"},
      {{"run-scenario", "a.json", "--content"}, "--content needs a folder after it"},
      {{"run-scenario", "a.json", "--data-dir", "x", "--data-dir", "y"}, "--data-dir is given twice"},
      {{"run-scenario", "a.json", "--speed", "2"}, "run-scenario: unknown option \"--speed\""},
      {{"check-content", "a", "b"}, "check-content: takes at most one folder"},
      {{"check-content", "--data-dir", "x"}, "check-content: unknown option \"--data-dir\""},
      {{"prefs", "x"}, "prefs: unexpected argument \"x\""},
      {{"prefs", "--lang", "ru"}, "prefs: unknown option \"--lang\""},
      {{"--lang", "de"}, "--lang takes ru or en, found \"de\""},
      {{"--lang"}, "--lang needs a language code after it"},
      {{"--standin"}, "--standin needs KEY=VALUE after it"},
      {{"--standin", "advert"}, "--standin takes KEY=VALUE (advert=closed-early), found \"advert\""},
      {{"--standin", "=watched"}, "--standin takes KEY=VALUE (advert=closed-early), found \"=watched\""},
      {{"--lang", "ru", "--lang", "en"}, "--lang is given twice"},
      {{"--headless"}, "--headless needs --frames N"},
      {{"--frames", "10"}, "--frames is for headless runs: add --headless"},
      {{"--headless", "--frames", "ten"}, "--frames needs a whole number of frames from 1 to 1000000000, found \"ten\""},
      {{"--headless", "--frames", "10x"}, "found \"10x\""},
      {{"--headless", "--frames", "0"}, "found \"0\""},
      {{"--headless", "--frames", "-5"}, "found \"-5\""},
      {{"--headless", "--frames", "2.5"}, "found \"2.5\""},
      {{"--headless", "--frames", "1", "--headless"}, "--headless is given twice"},
      {{"--headless", "--frames", "1", "--screenshot-after", "1", "a.png"}, "cannot be used with --headless"},
      {{"--screenshot-after"}, "--screenshot-after needs SECONDS and FILE after it"},
      {{"--screenshot-after", "1"}, "--screenshot-after needs SECONDS and FILE after it"},
      {{"--screenshot-after", "soon", "a.png"}, "needs a number of seconds (0 or more), found \"soon\""},
      {{"--screenshot-after", "-1", "a.png"}, "found \"-1\""},
      {{"--screenshot-after", "1", "--lang"}, "--screenshot-after 1 needs the FILE to write the picture to, found \"--lang\""},
      {{"--scene-file"}, "--scene-file needs a scene file after it"},
      {{"--lang", "ru", "extra"}, "unexpected argument \"extra\""},
      {{"-f", "-w"}, "--fullscreen and --windowed cannot both be given"},
      {{"--windowed", "--fullscreen"}, "--fullscreen and --windowed cannot both be given"},
      {{"-f", "--fullscreen"}, "--fullscreen is given twice"},
      {{"--geometry"}, "--geometry needs the window's size WIDTHxHEIGHT after it"},
      {{"--geometry", "big"}, "--geometry needs WIDTHxHEIGHT in whole points, such as 1280x720, found \"big\""},
      {{"--geometry", "1280x"}, "found \"1280x\""},
      {{"--geometry", "1280x720x2"}, "found \"1280x720x2\""},
      {{"--geometry", "-1280x720"}, "--geometry -1280x720 is outside the sizes a window can have"},
      {{"--geometry", "1280.5x720"}, "found \"1280.5x720\""},
      {{"--geometry", "100x100"}, "--geometry 100x100 is outside the sizes a window can have (320x180 to 16384x16384)"},
      {{"--geometry", "20000x720"}, "is outside the sizes a window can have"},
      {{"--geometry", "800x600", "--geometry", "640x480"}, "--geometry is given twice"},
      {{"--headless", "--frames", "1", "-f"}, "--fullscreen is for the window; it cannot be used with --headless"},
      {{"--headless", "--frames", "1", "--geometry", "800x600"}, "--geometry is for the window"},
      {{"--headless", "--frames", "1", "--record", "run.json"}, "--record is for the window; headless, `quietpaws run-scenario FILE` replays a recording"},
      {{"--record", "a.json", "--replay", "b.json"}, "--record and --replay cannot both be given"},
      {{"--replay", "b.json", "--scene-file", "x.json"}, "--replay plays its own scenes"},
      {{"--record"}, "--record needs the file to record the run in"},
      {{"-x"}, "unknown option \"-x\""},
      {{"--bridge"}, "--bridge needs in-process or jni after it"},
      {{"--bridge", "java"}, "--bridge takes in-process or jni, found \"java\""},
      {{"--bridge", "jni", "--bridge", "jni"}, "--bridge is given twice"},
      {{"--renderer", "vulkan"}, "--renderer takes auto, gpu or software, found \"vulkan\""},
      {{"--renderer"}, "--renderer needs auto, gpu or software after it"},
      {{"--headless", "--frames", "1", "--renderer", "gpu"}, "--renderer is for the window"},
  };
  for (const auto& [args, message] : cases) {
    ParsedCommandLine p = parseCommandLine(args);
    // EXPECT here, unlike the ASSERT of the accepted forms: p.error can be read whether or not a
    // line came back, so the remaining rows still run.
    EXPECT_FALSE(p.line) << message;
    EXPECT_THAT(p.error, HasSubstr(message));
  }
}

// The options of the window and of the headless run.
TEST(CommandLine, PlayAndHeadlessOptions) {
  struct Case {
    std::vector<std::string> args;
    Command command;
    std::string language, sceneFile;
    // 0 stands for no --frames; it cannot be mistaken for a typed value, as "--frames 0" is
    // refused.
    std::int64_t frames;
    // Empty means no picture was asked for, which differs from 0.0, a picture with no delay; a
    // plain number could not tell the two apart in the "--screenshot-after 0" row.
    std::optional<double> shotAfter;
    std::string shotFile;
  };
  // "--frames=3" comes before --headless in one row, so whether the two belong together can be
  // judged only once the whole line is read. In the last row --help drops the language typed
  // before it: the expected language is empty, not ru.
  const Case cases[] = {
      {{"--lang", "ru"}, Command::Play, "ru", "", 0, std::nullopt, ""},
      {{"--lang=en", "--scene-file", "ui.json"}, Command::Play, "en", "ui.json", 0, std::nullopt, ""},
      {{"--screenshot-after", "1.5", "shot.png"}, Command::Play, "", "", 0, 1.5, "shot.png"},
      {{"--screenshot-after", "0", "shot.png", "--lang", "ru"}, Command::Play, "ru", "", 0, 0.0, "shot.png"},
      {{"--headless", "--frames", "120"}, Command::Headless, "", "", 120, std::nullopt, ""},
      {{"--frames=3", "--lang", "ru", "--headless"}, Command::Headless, "ru", "", 3, std::nullopt, ""},
      {{"--lang", "ru", "--help"}, Command::Help, "", "", 0, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    ParsedCommandLine p = parseCommandLine(c.args);
    ASSERT_TRUE(p.line) << c.args.front() << ": " << p.error;
    EXPECT_EQ(p.line->command, c.command) << c.args.front();
    EXPECT_EQ(p.line->language, c.language) << c.args.front();
    EXPECT_EQ(p.line->sceneFile, c.sceneFile) << c.args.front();
    EXPECT_EQ(p.line->frames, c.frames) << c.args.front();
    EXPECT_EQ(p.line->screenshotAfter, c.shotAfter) << c.args.front();
    EXPECT_EQ(p.line->screenshotFile, c.shotFile) << c.args.front();
  }
}

// The bridge's backend: in-process unless asked; the JVM where this build has it, and a message
// saying that it has none where it does not.
TEST(CommandLine, TheBridgesBackend) {
  EXPECT_EQ(parseCommandLine({}).line->bridge, "in-process");
  EXPECT_EQ(parseCommandLine({"--bridge", "in-process", "--headless", "--frames", "1"}).line->bridge, "in-process");
  ParsedCommandLine jni = parseCommandLine({"--headless", "--bridge=jni", "--frames", "1"});
  // The test asks the build what it has, so it suits either kind: a build with the JVM must accept
  // the line, another must refuse it with a reason and not fall back to in-process.
  if (hasJvmBridge()) {
    ASSERT_TRUE(jni.line) << jni.error;
    EXPECT_EQ(jni.line->bridge, "jni");
  } else {
    EXPECT_FALSE(jni.line);
    EXPECT_THAT(jni.error, HasSubstr("--bridge jni: this build has no JVM backend"));
  }
}

// The window's shape, in any order among the other options.
TEST(CommandLine, WindowOptions) {
  struct Case {
    std::vector<std::string> args;
    // Three states: empty when neither option is given, true for -f or --fullscreen, false for -w
    // or --windowed.
    std::optional<bool> fullscreen;
    std::optional<std::pair<int, int>> geometry;
    std::string language;
    // The default lets rows that are not about the renderer leave it out; they then expect Auto,
    // the same as an explicit "--renderer auto".
    RendererKind renderer = RendererKind::Auto;
  };
  using Size = std::pair<int, int>;
  // The size may be written with a capital X: 720X1280 gives the pair {720, 1280}, width first.
  // 320x180 is the smallest size named in the refusal message, so its row shows that the lower
  // limit itself is allowed.
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt, ""},
      {{"-f"}, true, std::nullopt, ""},
      {{"--fullscreen", "--lang", "en"}, true, std::nullopt, "en"},
      {{"--lang", "en", "-w"}, false, std::nullopt, "en"},
      {{"--geometry", "800x600", "--windowed"}, false, Size{800, 600}, ""},
      {{"-w", "--geometry=720X1280", "--lang=ru"}, false, Size{720, 1280}, "ru"},
      {{"--geometry", "320x180"}, std::nullopt, Size{320, 180}, ""},
      {{"--lang", "ru", "--geometry", "1920x1080", "-f"}, true, Size{1920, 1080}, "ru"},
      {{"--renderer", "software", "-f"}, true, std::nullopt, "", RendererKind::Software},
      {{"--renderer=gpu"}, std::nullopt, std::nullopt, "", RendererKind::Gpu},
      {{"--renderer", "auto"}, std::nullopt, std::nullopt, "", RendererKind::Auto},
  };
  for (const auto& c : cases) {
    ParsedCommandLine p = parseCommandLine(c.args);
    ASSERT_TRUE(p.line) << p.error;
    EXPECT_EQ(p.line->command, Command::Play);
    EXPECT_EQ(p.line->fullscreen, c.fullscreen) << c.args.size();
    EXPECT_EQ(p.line->geometry, c.geometry) << c.args.size();
    EXPECT_EQ(p.line->language, c.language) << c.args.size();
    EXPECT_EQ(p.line->renderer, c.renderer) << c.args.size();
  }
}

// Fills CommandLine by hand, without the parser, and checks its paths against real files; an empty
// string means that the paths can be used. The objects are reused from step to step, so a refused
// value has to be cleared or replaced before the next one is tried, or the earlier message could
// come back.
TEST(CommandLine, PathsMustBeUsable) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(::testing::TempDir()) / "qp_command_line";
  fs::create_directories(dir);
  // The unnamed stream is destroyed at the end of this statement, which closes the file before the
  // checks below look for it.
  std::ofstream(dir / "run.json") << "{}";

  CommandLine run;
  run.command = Command::RunScenario;
  run.scenarioFile = (dir / "run.json").string();
  EXPECT_EQ(checkCommandLinePaths(run), "");
  run.dataDir = (dir / "not-yet").string();  // made when the run starts
  EXPECT_EQ(checkCommandLinePaths(run), "");
  // An existing file in place of the folder is refused, though a missing folder was accepted just
  // above.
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

  CommandLine play;
  play.command = Command::Play;
  play.sceneFile = (dir / "run.json").string();
  play.screenshotAfter = 1;
  play.screenshotFile = (dir / "shot.png").string();  // not there yet: it is written
  EXPECT_EQ(checkCommandLinePaths(play), "");
  // The picture's folder has to exist already; unlike the data folder it is not accepted when
  // missing.
  play.screenshotFile = (dir / "no-such-folder" / "shot.png").string();
  EXPECT_THAT(checkCommandLinePaths(play), HasSubstr("--screenshot-after: no folder "));
  play.screenshotFile = dir.string();
  EXPECT_THAT(checkCommandLinePaths(play), HasSubstr("is a folder, not a file"));
  // screenshotFile still names the folder here; without a delay it is expected to be ignored, so
  // the next message is about the recording.
  play.screenshotAfter.reset();
  play.replayFile = (dir / "gone.json").string();
  EXPECT_THAT(checkCommandLinePaths(play), HasSubstr("--replay: no recording or scenario file at "));
  play.replayFile.clear();
  // A recording is written, so its folder is what must exist; a replay is read, so there the file
  // itself must.
  play.recordFile = (dir / "no-such-folder" / "run.json").string();
  EXPECT_THAT(checkCommandLinePaths(play), HasSubstr("--record: no folder "));
  play.recordFile.clear();
  play.command = Command::Headless;
  play.sceneFile = (dir / "gone.json").string();
  EXPECT_THAT(checkCommandLinePaths(play), HasSubstr("--scene-file: no scene file at "));

  CommandLine prefs;
  prefs.command = Command::Prefs;
  prefs.dataDir = (dir / "run.json").string();
  EXPECT_THAT(checkCommandLinePaths(prefs), HasSubstr("prefs: --data-dir "));
  // The checks above are EXPECTs, which do not leave the test, so the folder is removed even after
  // one has failed.
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qp::app
