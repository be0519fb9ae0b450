// The publisher's identifiers: the game's own file checks clean, and each kind of bad file or
// field is refused with a message naming the file and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/Json.h"
#include "engine/startup/GameSession.h"
#include "game/services/PublisherIds.h"
#include "game_world.h"
#include "services_fixture.h"

namespace qp::game::test {
namespace {

namespace fs = std::filesystem;

// Writes identifier files into temporary folders and reads them back, first through the reader
// alone and then through a whole game start. The bad files differ from a valid set in one field,
// so the expected message can only come from that field. Each folder carries the process id, which
// keeps test programs running side by side apart, and is emptied before use; the test that asked
// for it removes it at its end.
fs::path scratch(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("qp-ids-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The fixture's identifiers under the field names the reader expects, as a fresh object that a
// test may spoil without touching another case.
Json validIds() {
  const PublisherIds ids = testIds();
  return Json{{"gameKey", ids.gameKey},       {"advertAppId", ids.advertAppId},     {"rewardedPositionId", ids.rewardedPositionId},
              {"forumKey", ids.forumKey},     {"gameHubKey", ids.gameHubKey},       {"gameDetailKey", ids.gameDetailKey},
              {"cloudPublicKey", ids.cloudPublicKey}};
}

TEST(PublisherIds, TheGamesOwnFileIsValid) {
  std::string error;
  auto ids = readPublisherIds(std::string(QP_GAME_CONTENT_DIR) + "/" + kPublisherIdsFile, &error);
  ASSERT_TRUE(ids) << error;
  EXPECT_EQ(ids->gameKey.size(), 6u);
  // 462 counts the whole text with its frame: 27 characters for the first line and its line break,
  // 411 for the body and 24 for the last line in the fixture's key.
  EXPECT_EQ(ids->cloudPublicKey.size(), 462u);
}

TEST(PublisherIds, BadValuesAreNamed) {
  struct Case {
    const char* field;
    Json value;  // null: the field is left out
    const char* message;
  };
  // Where a case is about content, its length is right, so the length check cannot answer first:
  // "41820x" has 6 characters, "6 419" has 5 and the hub key with a space has 19. The last key is
  // 27 + 435 = 462 characters long and lacks only its closing line.
  const std::vector<Case> cases = {
      {"gameKey", "41820", "field \"gameKey\" must be 6 decimal digits, it has 5"},
      {"gameKey", "41820x", "field \"gameKey\" must be decimal digits only, it holds 'x'"},
      {"gameKey", 418203, "field \"gameKey\" must be a string, it is 418203"},
      {"advertAppId", "51270", "field \"advertAppId\" must be 4 decimal digits, it has 5"},
      {"rewardedPositionId", "6 419", "field \"rewardedPositionId\" must be decimal digits only, it holds ' '"},
      {"rewardedPositionId", nullptr, "field \"rewardedPositionId\" is missing"},
      {"forumKey", "short", "field \"forumKey\" must be 22 characters, it has 5"},
      {"gameHubKey", "qpGameHub QuietPaws", "field \"gameHubKey\" must be printable characters without spaces"},
      {"gameDetailKey", std::string(20, 'd'), "field \"gameDetailKey\" must be 19 characters, it has 20"},
      {"cloudPublicKey", std::string(462, 'K'), "field \"cloudPublicKey\" must begin with the line -----BEGIN PUBLIC KEY-----"},
      {"cloudPublicKey", "-----BEGIN PUBLIC KEY-----\n" + std::string(435, 'A'), "must end with -----END PUBLIC KEY-----"},
  };
  const fs::path dir = scratch("values");
  for (const Case& c : cases) {
    Json j = validIds();
    // Null serves as the mark for a missing field, so this table cannot hold a case whose value is
    // a JSON null.
    if (c.value.is_null()) j.erase(c.field);
    else j[c.field] = c.value;
    const fs::path file = dir / "publisher.json";
    // The unnamed stream is closed at the end of this statement, so the file is complete before it
    // is read, and each case replaces the text of the one before.
    std::ofstream(file) << j.dump(2);
    std::string error;
    EXPECT_FALSE(readPublisherIds(file.string(), &error)) << c.field;
    EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
    // The message is searched for anywhere in the error because some cases give only a part of it,
    // as the closing-line case does.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  fs::remove_all(dir);
}

TEST(PublisherIds, BadFilesAreNamed) {
  const fs::path dir = scratch("files");
  struct Case {
    const char* text;  // null: no file
    const char* message;
  };
  // The three cases fail one stage later each: no file to open, text that breaks off before its
  // value, and sound JSON that is a list instead of an object.
  for (Case c : {Case{nullptr, "cannot be read"}, Case{"{\"gameKey\": ", "is not valid JSON"},
                 Case{"[1, 2]", "must hold one object"}}) {
    const fs::path file = dir / "publisher.json";
    fs::remove(file);
    if (c.text) std::ofstream(file) << c.text;
    std::string error;
    EXPECT_FALSE(readPublisherIds(file.string(), &error));
    EXPECT_NE(error.find(file.string() + ": " + c.message), std::string::npos) << error;
  }
  fs::remove_all(dir);
}

// The start-up stops with the message when the content's identifiers are wrong, and goes on
// with the stand-ins installed when they are right.
TEST(PublisherIds, AreCheckedWhenTheGameStarts) {
  const fs::path content = scratch("content");
  // The start-up needs a complete content folder, so a copy is made whose identifier file can be
  // overwritten while the shared content stays as it is.
  fs::copy(contentFolder(), content, fs::copy_options::recursive);
  const fs::path data = scratch("data");
  // With no bridge installed beforehand, the one used for the settings further down has to come
  // from the session's own start.
  bridge::JavaBridge::install(nullptr);
  Json j = validIds();
  j["advertAppId"] = "12";
  std::ofstream(content / kPublisherIdsFile) << j.dump();
  {
    GameSession session;
    std::ostringstream err;
    EXPECT_FALSE(session.start({content.string(), data.string(), "en", ""}, err));
    EXPECT_NE(err.str().find("publisher.json: field \"advertAppId\" must be 4 decimal digits, it has 2"), std::string::npos)
        << err.str();
  }
  std::ofstream(content / kPublisherIdsFile) << validIds().dump();
  std::ofstream(data / "standin.json") << R"({"advert": "load-failed", "advert.seconds": 3})";
  {
    // A setting of the wrong type is reported but does not stop the start, unlike a bad
    // identifier. The file's "load-failed" loses to the "watched" passed in.
    GameSession session;
    std::ostringstream err;
    EXPECT_TRUE(session.start({content.string(), data.string(), "en", "", {{"advert.load-ms", "7"}, {"advert", "watched"}}}, err))
        << err.str();
    EXPECT_NE(err.str().find("setting \"advert.seconds\" must be a text, it is 3"), std::string::npos) << err.str();
    auto java = bridge::JavaBridge::current();
    EXPECT_EQ(java.callStatic("qp.standin.Settings", "get", {"advert", "?"}).asString(), "watched") << "the command line wins";
    EXPECT_EQ(java.callStatic("qp.standin.Settings", "get", {"advert.load-ms", "?"}).asString(), "7");
    EXPECT_EQ(java.callStatic("qp.standin.Settings", "get", {"folder", "?"}).asString(), (data / "publisher").string());
    EXPECT_EQ(publisherIds().gameKey, testIds().gameKey);
  }
  // The bridge and the preferences are process-wide, so they are cleared once the session is gone,
  // before another test can meet them.
  bridge::JavaBridge::install(nullptr);
  setPreferences(nullptr);
  fs::remove_all(content);
  fs::remove_all(data);
}

}  // namespace
}  // namespace qp::game::test
