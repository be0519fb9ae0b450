// The progress record: its exact stored text, how stored texts are read back, what a damaged
// record leaves behind, and the store wipe.
#include <gtest/gtest.h>

#include "game/core/DataDeleter.h"
#include "game/core/SaveDataText.h"
#include "game/core/SaveSystem.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

// Base for the record tests, including both parameterised suites. A test first puts its text into
// `store`, then calls makeSaveSystem(): the record is read while the component is being added,
// with no frame() in between, so a text stored later would not be seen by that load.
class SaveSystemTest : public GameTest {
 protected:
  SaveSystem* makeSaveSystem() { return world->createObject("Save")->addComponent<SaveSystem>(); }
  // Reads the raw text instead of asking SaveSystem, so a change of member order, spacing or
  // number format shows up as a failure.
  std::string stored() const { return store.getString("GameData"); }
};

TEST_F(SaveSystemTest, ACleanStoreGetsTheStartingRecordAtCreation) {
  SaveSystem* save = makeSaveSystem();
  EXPECT_EQ(SaveSystem::instance.get(), save);
  EXPECT_EQ(stored(), R"({"levelProgress":0,"volumeAll":100,"music":100})");
  EXPECT_EQ(save->Level(), 0);
  EXPECT_EQ(save->VolumeAll(), 100);
  EXPECT_EQ(save->Music(), 100);
}

// No test line calls SavePlayerData(): each setter has to store by itself. The changes add up, so
// music 40 from the first step is still in the last text, which shows that the whole record is
// written from memory each time.
TEST_F(SaveSystemTest, EveryChangeStoresTheWholeRecordInItsExactForm) {
  SaveSystem* save = makeSaveSystem();
  save->SetVolumeMusic(40);
  EXPECT_EQ(stored(), R"({"levelProgress":0,"volumeAll":100,"music":40})");
  save->SetNewLevel(4);
  EXPECT_EQ(stored(), R"({"levelProgress":4,"volumeAll":100,"music":40})");
  save->SetVolumeAll(72.5f);
  EXPECT_EQ(stored(), R"({"levelProgress":4,"volumeAll":72.5,"music":40})");
  // Zero is a real volume. It must be written as 0, not left out, because a missing member would
  // read back as 100.
  save->SetVolumeAll(0);
  EXPECT_EQ(stored(), R"({"levelProgress":4,"volumeAll":0,"music":40})");
}

// Neither 33.3 nor 0.1 has an exact binary form, so the exact comparison demands enough digits in
// the text to restore the very same float. Only the two text functions run here, without a
// SaveSystem.
TEST_F(SaveSystemTest, AFractionalVolumeReadsBackAsTheSameValue) {
  SaveSystem::SaveData data;
  data.volumeAll = 33.3f;
  data.music = 0.1f;
  SaveSystem::SaveData back;
  std::string why;
  ASSERT_TRUE(saveDataFromText(saveDataToText(data), back, why)) << why;
  EXPECT_EQ(back.volumeAll, 33.3f);
  EXPECT_EQ(back.music, 0.1f);
}

struct StoredCase {
  const char* text;
  int progress;
  float all;
  float music;
};

class StoredRecordIsRead : public SaveSystemTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredRecordIsRead, AtCreation) {
  store.setString("GameData", GetParam().text);
  SaveSystem* save = makeSaveSystem();
  EXPECT_EQ(save->Level(), GetParam().progress);
  EXPECT_EQ(save->VolumeAll(), GetParam().all);
  EXPECT_EQ(save->Music(), GetParam().music);
  // This matters for texts the writer would spell differently, such as 4.0 or the spaced one: a
  // load that saved at once would turn them into the compact form.
  EXPECT_EQ(stored(), GetParam().text) << "reading does not rewrite the record";
  EXPECT_FALSE(store.hasKey("GameData.damaged"));
  EXPECT_TRUE(errorLines.empty());
}

// The reader takes more forms than the writer produces: 4.0 counts as the whole number 4, 1e2 as
// 100, the order is free and the unknown member "extra" is ignored. An empty object is a valid
// record with starting values, not a damaged one.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoredRecordIsRead,
    ::testing::Values(StoredCase{R"({"levelProgress":4,"volumeAll":70,"music":40})", 4, 70, 40},
                      StoredCase{R"({"levelProgress":4.0,"volumeAll":100.0,"music":100.0})", 4, 100, 100},
                      StoredCase{R"( { "music": 5, "levelProgress": 15, "volumeAll": 1e2, "extra": true } )", 15, 100, 5},
                      // A member the record lacks keeps its starting value.
                      StoredCase{R"({"levelProgress":2,"volumeAll":30})", 2, 30, 100},
                      StoredCase{R"({})", 0, 100, 100}));

class DamagedRecord : public SaveSystemTest, public ::testing::WithParamInterface<const char*> {};

// The starting values are used and the next save replaces the stored text, but the unreadable
// text is kept once under a second key and reported.
TEST_P(DamagedRecord, IsKeptAsideBeforeTheNextSaveReplacesIt) {
  const std::string damaged = GetParam();
  store.setString("GameData", damaged);
  SaveSystem* save = makeSaveSystem();

  // Nothing is salvaged from a damaged record: the text cut off in the middle still holds a
  // complete levelProgress of 7, yet the level is 0.
  EXPECT_EQ(save->Level(), 0);
  EXPECT_EQ(save->VolumeAll(), 100);
  EXPECT_EQ(save->Music(), 100);
  EXPECT_EQ(store.getString("GameData.damaged"), damaged);
  ASSERT_EQ(errorLines.size(), 1u);
  EXPECT_NE(errorLines[0].find("\"GameData\""), std::string::npos) << errorLines[0];
  EXPECT_NE(errorLines[0].find("GameData.damaged"), std::string::npos) << errorLines[0];

  save->SetVolumeMusic(40);
  save->SetNewLevel(1);
  EXPECT_EQ(stored(), R"({"levelProgress":1,"volumeAll":100,"music":40})");
  EXPECT_EQ(store.getString("GameData.damaged"), damaged) << "later saves leave the kept copy alone";
}

// The groups are text that is not JSON or is cut short, JSON that is not an object, and members of
// the wrong kind. A progress of 7.5 is refused where 4.0 is accepted, and 99999999999 lies above
// 2147483647, the largest 32-bit int, so it must be refused and not wrapped.
INSTANTIATE_TEST_SUITE_P(Texts, DamagedRecord,
                         ::testing::Values("not json at all", R"({"levelProgress":7,"volu)", "[7, 100, 100]", "42",
                                           R"({"levelProgress":"7","volumeAll":100,"music":100})",
                                           R"({"levelProgress":7.5,"volumeAll":100,"music":100})",
                                           R"({"levelProgress":7,"volumeAll":100,"music":"loud"})",
                                           R"({"levelProgress":99999999999,"volumeAll":100,"music":100})"));

TEST_F(SaveSystemTest, WhyARecordIsUnreadableIsSaid) {
  store.setString("GameData", R"({"levelProgress":7,"volumeAll":100,"music":"loud"})");
  makeSaveSystem();
  ASSERT_EQ(errorLines.size(), 1u);
  EXPECT_NE(errorLines[0].find("\"music\""), std::string::npos) << errorLines[0];
}

TEST_F(SaveSystemTest, AnEarlierKeptCopyIsNeverOverwrittenByALaterDamagedRecord) {
  store.setString("GameData", "first damage");
  makeSaveSystem();
  ASSERT_EQ(store.getString("GameData.damaged"), "first damage");

  // Another run finds the record damaged again.
  newWorld();
  store.setString("GameData", "second damage");
  // Cleared so that the count below covers the second run alone.
  errorLines.clear();
  makeSaveSystem();
  EXPECT_EQ(store.getString("GameData.damaged"), "first damage");
  ASSERT_EQ(errorLines.size(), 1u);
  EXPECT_NE(errorLines[0].find("already kept"), std::string::npos) << errorLines[0];
}

TEST_F(SaveSystemTest, DataDeleterWipesTheStoreButNotTheRecordInMemory) {
  store.setString("GameData", R"({"levelProgress":5,"volumeAll":60,"music":30})");
  store.setInt("is_game_installed", 1);
  store.setInt("toggle_selected", 1);
  store.setInt("FirstEnter", 1);
  store.setInt("PrivacyPolicy", 1);
  SaveSystem* save = makeSaveSystem();
  world->createObject("Wipe")->addComponent<DataDeleter>();
  // The five keys are the record and the four integers set above; creating the SaveSystem adds
  // none.
  EXPECT_EQ(store.keys().size(), 5u) << "nothing is wiped before the deleter first becomes active";
  frame();
  EXPECT_TRUE(store.keys().empty());
  EXPECT_EQ(save->Level(), 5);
  // The wipe does not touch the loaded values, so one save brings the old record back, without the
  // other keys.
  save->SavePlayerData();
  EXPECT_EQ(stored(), R"({"levelProgress":5,"volumeAll":60,"music":30})");
}

}  // namespace
}  // namespace qp::game::test
