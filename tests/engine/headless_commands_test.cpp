// The game started without a window (the same start the window uses), the headless run, and
// the `prefs` support tool that must never change what it looks at.
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/EngineComponents.h"
#include "engine/appsupport/Application.h"
#include "engine/appsupport/ProgramName.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/prefs/FilePreferenceStore.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Registry.h"
#include "engine/startup/GameSession.h"
#include "engine/startup/PreferenceListing.h"

namespace qp {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Asks the game to quit after a number of frames, as a menu's quit button would.
class QuitAfterFrames : public Component {
 public:
  // Counts down to the frame that quits: with 3, the calls leave 2, 1 and 0, and the third one
  // quits. The default 0 goes to -1 on the first call and so passes the test by.
  int frames = 0;
  void onFrame() override {
    if (--frames == 0) Application::global().quit();
  }

 protected:
};

// Removes leftovers of an earlier run before making the folder. The name alone picks the path, so
// a second call with the same name wipes what the first one gave; callers keep their names apart.
fs::path freshDir(const std::string& name) {
  fs::path dir = fs::path(::testing::TempDir()) / ("qp_headless_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Makes the parent folders first, since an ofstream does not, and replaces a file that is already
// there. The stream is a temporary, closed at the end of its statement, so the bytes can be read
// back at once.
void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file of a folder with its bytes: the same before and after means nothing was touched.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  // Keys are paths relative to the folder, so a file added, removed or renamed makes two snapshots
  // differ, just as changed bytes do.
  for (const auto& e : fs::recursive_directory_iterator(dir)) files[e.path().lexically_relative(dir).string()] = read(e.path());
  return files;
}

// Gives each test a small game of two scenes and a place for its data. The members are public
// because the cases of AGameThatCannotStartSaysWhy reach them through a GameSessionTest&, which a
// test's derived class may not do with protected ones.
class GameSessionTest : public ::testing::Test {
 public:
  // One test also calls this by hand between its cases, so it must bring everything back to the
  // start when run again on folders that were spoiled.
  void SetUp() override {
    registerEngineComponents(Registry::global());
    Registry::global().component<QuitAfterFrames>("QuitAfterFrames").field("frames", &QuitAfterFrames::frames);
    // The Application is shared by the whole process: a language, a frame rate or a quit left by
    // one test would otherwise reach the next.
    Application::global().reset();
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    content = freshDir(name + "_content");
    // freshDir makes only the parent, so the name "player" stays free: the start can make a folder
    // there, and one failing case can put a plain file in its way.
    data = freshDir(name + "_data") / "player";  // made by the start
    // The order matters: Hall stands first, so it is the scene a start without a scene file loads.
    write(content / "build.json", R"({"format": 1, "scenes": [{"name": "Hall", "file": "scenes/Hall.json"},
                                                              {"name": "Attic", "file": "scenes/Attic.json"}]})");
    write(content / "scenes/Hall.json", R"({"format": 1, "objects": [
      {"name": "Radio", "components": [{"type": "AudioSource", "fields": {"clip": "radio.ogg", "playOnAwake": true}}]}]})");
    write(content / "scenes/Attic.json", R"({"format": 1, "objects": [{"name": "Attic"}]})");
  }
  void TearDown() override { Application::global().reset(); }

  // The braces fill GameStart by position. An empty language leaves the choice to the environment,
  // and an empty sceneFile means the first scene of the build list.
  GameStart start(std::string language = "", std::string sceneFile = "") const {
    return {content.string(), data.string(), std::move(language), std::move(sceneFile)};
  }

  fs::path content, data;
};

TEST_F(GameSessionTest, StartsOnTheFirstSceneWithThePlayersStore) {
  {
    // The session lives in a block of its own so that it is destroyed before the last check, which
    // looks at the preferences after the game.
    GameSession session;
    std::ostringstream err;
    ASSERT_TRUE(session.start(start("ru"), err)) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(session.world().find("Radio"));
    EXPECT_FALSE(session.world().find("Attic"));
    EXPECT_EQ(Application::global().deviceLanguage(), "ru");
    // The game's preferences are the file store of the data folder.
    preferences().setInt("volume", 7);
    EXPECT_THAT(read(data / "prefs.json"), HasSubstr("\"volume\""));

    // The silent sound keeps the world's real time: a clip of one second ends after one.
    auto* radio = session.world().find("Radio")->getComponent<AudioSource>();
    // 30 frames are 0.5 s, inside the clip; the 40 after them bring the total to 70/60, about 1.17
    // s, past its end. Both checks stay well away from the one-second edge, where rounding could
    // decide.
    for (int i = 0; i < 30; ++i) session.frame(1.0 / 60);
    EXPECT_TRUE(radio->isPlaying());
    for (int i = 0; i < 40; ++i) session.frame(1.0 / 60);
    EXPECT_FALSE(radio->isPlaying());
  }
  // Once the game has ended, its store is no longer the process's.
  EXPECT_FALSE(preferences().hasKey("volume"));
}

TEST_F(GameSessionTest, ASceneFileReplacesTheFirstScene) {
  GameSession session;
  std::ostringstream err;
  ASSERT_TRUE(session.start(start("", (content / "scenes/Attic.json").string()), err)) << err.str();
  EXPECT_TRUE(session.world().find("Attic"));
  EXPECT_FALSE(session.world().find("Radio"));
  EXPECT_EQ(Application::global().deviceLanguage(), Application::languageFromEnvironment());
}

TEST_F(GameSessionTest, AGameThatCannotStartSaysWhy) {
  // `spoil` damages the folders SetUp has just made, `sceneFile` is relative to the content folder
  // or empty for the first scene, and `message` is a part of the expected error.
  struct Case {
    std::function<void(GameSessionTest&)> spoil;
    std::string sceneFile;
    std::string message;
  };
  const Case cases[] = {
      {[](GameSessionTest& t) { fs::remove(t.content / "build.json"); }, "", "the build list cannot be read"},
      {[](GameSessionTest& t) { write(t.content / "build.json", R"({"format": 1, "scenes": []})"); }, "",
       "names no scene to start with"},
      {[](GameSessionTest& t) {
         write(t.content / "scenes/Hall.json",
               R"({"format": 1, "objects": [{"name": "Radio", "components": [{"type": "AudioSource", "fields": {"volume": "loud"}}]}]})");
       },
       "", "the first scene (scenes/Hall.json) cannot be loaded"},
      {[](GameSessionTest& t) { write(t.content / "scenes/Bad.json", "{\"format\": 1, \"objects\": [}"); }, "scenes/Bad.json",
       "scenes/Bad.json cannot be loaded"},
      {[](GameSessionTest& t) { write(t.data, "a file where the data folder should be"); }, "", "cannot be made"},
  };
  for (const auto& c : cases) {
    // Each case needs whole folders again, or the damage of the one before could be what stops the
    // start.
    SetUp();
    c.spoil(*this);
    GameSession session;
    std::ostringstream err;
    // The empty name is passed on as it is: joined to the content folder it would become that
    // folder's path, and no longer mean the first scene.
    EXPECT_FALSE(session.start(start("", c.sceneFile.empty() ? "" : (content / c.sceneFile).string()), err)) << c.message;
    EXPECT_THAT(err.str(), HasSubstr(c.message));
  }
  // The broken scene's message names the object and the field, as every scene error does.
  SetUp();
  // The last case left a plain file where the data folder belongs; with the folders rebuilt, this
  // scene is the only thing wrong.
  write(content / "scenes/Hall.json",
        R"({"format": 1, "objects": [{"name": "Radio", "components": [{"type": "AudioSource", "fields": {"volume": "loud"}}]}]})");
  GameSession session;
  std::ostringstream err;
  session.start(start(), err);
  EXPECT_THAT(err.str(), HasSubstr("field \"volume\""));
}

TEST_F(GameSessionTest, HeadlessRunsStepTheGamesFrameTime) {
  // A positive rate gives its inverse; zero and negative rates fall back to 60 frames a second, so
  // nothing is divided by zero.
  EXPECT_DOUBLE_EQ(fixedFrameTime(30), 1.0 / 30);
  EXPECT_DOUBLE_EQ(fixedFrameTime(-1), 1.0 / 60);
  EXPECT_DOUBLE_EQ(fixedFrameTime(0), 1.0 / 60);

  // 15 frames at 30 a second make the 0.5 s expected below; at the fallback rate they would make
  // 0.25 s.
  Application::global().setTargetFrameRate(30);
  std::ostringstream out, err;
  EXPECT_EQ(runHeadlessCommand({start(), 15}, out, err), 0) << err.str();
  EXPECT_THAT(out.str(), HasSubstr("ran 15 frames headless, 0.5 s of real time"));
  EXPECT_THAT(out.str(), Not(HasSubstr("quit")));
}

TEST_F(GameSessionTest, HeadlessRunsEndWhenTheGameQuits) {
  // The countdown from 3 ends the run in its third frame, far below the limit of 100, and a quit
  // by the game still returns 0.
  write(content / "scenes/Hall.json",
        R"({"format": 1, "objects": [{"name": "Menu", "components": [{"type": "QuitAfterFrames", "fields": {"frames": 3}}]}]})");
  std::ostringstream out, err;
  EXPECT_EQ(runHeadlessCommand({start(), 100}, out, err), 0) << err.str();
  EXPECT_THAT(out.str(), HasSubstr("ran 3 frames headless"));
  EXPECT_THAT(out.str(), HasSubstr("the game quit"));

  // A build list that cannot be parsed makes the command return 1. The streams still hold the
  // first run's text, so only the result is checked.
  write(content / "build.json", "{");
  EXPECT_EQ(runHeadlessCommand({start(), 100}, out, err), 1);
}

TEST(PreferenceListing, OneLinePerKeyThatReadsBackUnambiguously) {
  // Each case is a key, its value and the expected line. Text values are quoted and numbers are
  // not, which keeps them apart; a key is quoted when it is empty or holds a space or an equals
  // sign, since a bare a=b = 1 could be split in two places.
  const std::pair<std::pair<std::string, MemoryPreferenceStore::Value>, std::string> cases[] = {
      {{"volume", 5}, "volume = 5"},
      {{"lastLevel", -3}, "lastLevel = -3"},
      {{"name", std::string("Мурка")}, "name = \"Мурка\""},
      {{"note", std::string("say \"hi\"\nthen go")}, "note = \"say \\\"hi\\\"\\nthen go\""},
      {{"empty", std::string()}, "empty = \"\""},
      {{"two words", 1}, "\"two words\" = 1"},
      {{"a=b", 1}, "\"a=b\" = 1"},
      {{"", 1}, "\"\" = 1"},
  };
  for (const auto& [entry, line] : cases) EXPECT_EQ(preferenceLine(entry.first, entry.second), line);
}

class PreferenceListingTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
  fs::path dir;
};

TEST_F(PreferenceListingTest, ListsEveryKeySortedAndTouchesNothing) {
  {
    // The keys go in out of order, so the sorted output cannot come from the order of saving. The
    // block closes the store before the snapshot is taken.
    FilePreferenceStore store((dir / "prefs.json").string());
    store.setString("lastLevel", "attic");
    store.setInt("volume", 5);
    store.setInt("coins", 12);
  }
  const auto before = snapshot(dir);
  std::ostringstream out, err;
  EXPECT_EQ(listPreferencesCommand(dir.string(), out, err), 0);
  EXPECT_EQ(out.str(), "coins = 12\nlastLevel = \"attic\"\nvolume = 5\n");
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(snapshot(dir), before);
}

TEST_F(PreferenceListingTest, ADamagedSaveIsShownAsTheGameWouldLoadItAndLeftAsItIs) {
  {
    FilePreferenceStore store((dir / "prefs.json").string());
    // The second save moves the first one's content to the backup, which is why the listing below
    // shows volume without coins.
    store.setInt("volume", 5);  // the backup will hold this
    store.setInt("coins", 12);
  }
  write(dir / "prefs.json", "{\"format\": 1, \"values\": {\"volume\": ");  // torn
  write(dir / "prefs.json.tmp", "leftover of an interrupted write");    // the store would set it aside
  // Taken after the damage, so the comparison at the end also proves that nothing was repaired or
  // tidied away.
  const auto before = snapshot(dir);

  std::ostringstream out, err;
  EXPECT_EQ(listPreferencesCommand(dir.string(), out, err), 0);
  EXPECT_EQ(out.str(), "volume = 5\n");
  // The report names the player's own files, and says they were left in place.
  EXPECT_THAT(err.str(), HasSubstr((dir / "prefs.json").string() + ": not valid JSON"));
  EXPECT_THAT(err.str(), HasSubstr("left in place"));
  EXPECT_THAT(err.str(), HasSubstr("loaded the backup " + (dir / "prefs.json.bak").string()));
  EXPECT_THAT(err.str(), Not(HasSubstr(programName() + "-prefs-"))) << "the scratch copy is never named";
  EXPECT_EQ(snapshot(dir), before);
}

// The listing reads every copy the game reads: a whole save that was stopped before its last
// rename is what the game loads, and is shown.
TEST_F(PreferenceListingTest, AStoppedSaveIsShownAsTheGameWouldFinishIt) {
  // A second store, used only to produce a file with more saves behind it; it is removed before
  // the snapshot.
  const fs::path newer = dir / "newer";
  {
    FilePreferenceStore store((dir / "prefs.json").string());
    store.setInt("volume", 5);
    FilePreferenceStore later((newer / "prefs.json").string());
    for (int volume : {1, 2, 3}) later.setInt("volume", volume);  // three saves: a later generation
  }
  fs::copy_file(newer / "prefs.json", dir / "prefs.json.tmp");
  fs::remove_all(newer);
  const auto before = snapshot(dir);

  std::ostringstream out, err;
  EXPECT_EQ(listPreferencesCommand(dir.string(), out, err), 0);
  // The stopped save wins with 3 over the 5 in prefs.json because it is the later generation,
  // three saves against one; the size of the value plays no part.
  EXPECT_EQ(out.str(), "volume = 3\n");
  EXPECT_THAT(err.str(), HasSubstr((dir / "prefs.json.tmp").string() + ": a whole save"));
  EXPECT_THAT(err.str(), HasSubstr("the game finishes that save when it next starts"));
  EXPECT_EQ(snapshot(dir), before);
}

// A FIFO where the store should be neither blocks the listing nor is touched by it.
TEST_F(PreferenceListingTest, AFifoIsReportedNotOpened) {
  // Opening a FIFO for reading normally waits for a writer, so a listing that opened it would hang
  // here.
  ASSERT_EQ(::mkfifo((dir / "prefs.json").c_str(), 0644), 0);
  std::ostringstream out, err;
  EXPECT_EQ(listPreferencesCommand(dir.string(), out, err), 0);
  EXPECT_EQ(out.str(), "");
  EXPECT_THAT(err.str(), HasSubstr((dir / "prefs.json").string() + ": not a regular file (a FIFO)"));
  // The type is checked instead of a snapshot, which would open the FIFO itself and wait.
  EXPECT_TRUE(fs::is_fifo(dir / "prefs.json"));
}

TEST_F(PreferenceListingTest, NoStoreYetIsSaidAndNothingIsMade) {
  std::ostringstream out, err;
  EXPECT_EQ(listPreferencesCommand((dir / "never").string(), out, err), 0);
  EXPECT_EQ(out.str(), "");
  EXPECT_THAT(err.str(), HasSubstr("no preferences are stored in"));
  // A store makes its missing folder when it saves, as `newer` shows in the test above, so a
  // listing that wrote through one here would leave a folder behind.
  EXPECT_FALSE(fs::exists(dir / "never"));
}

// The commands' messages begin with the name the front end gave the program.
TEST_F(PreferenceListingTest, MessagesBeginWithTheProgramsName) {
  // The program's name is process-wide. It is remembered before the loop changes it and put back
  // by the destructor, however the test ends.
  struct Restore {
    std::string name = programName();
    ~Restore() { setProgramName(name); }
  } restore;
  // An empty name falls back to "game", so a message never begins with a bare colon.
  const std::pair<std::string, std::string> cases[] = {{"pawtool", "pawtool: "}, {"", "game: "}};
  for (const auto& [name, prefix] : cases) {
    setProgramName(name);
    std::ostringstream out, err;
    listPreferencesCommand((dir / "never").string(), out, err);
    EXPECT_EQ(err.str(), prefix + "no preferences are stored in " + (dir / "never").string() + " (no prefs.json)\n");
  }
}

}  // namespace
}  // namespace qp
