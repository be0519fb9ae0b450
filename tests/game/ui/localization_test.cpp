// The interface language: chosen from the device's at every start (Russian only for Russian),
// switched by the menus' language control, and shown by a menu on its buttons and words
// whenever it appears.
#include <gtest/gtest.h>

#include "game/ui/LocalizationSystem.h"
#include "game/ui/Menu.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

struct DeviceCase {
  const char* name;
  std::vector<std::string> preferredLocales;  // as the front end reads them; empty: none
  const char* commandLine;                    // --lang; empty: none
  const char* language;
};

class StartLanguage : public GameTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(StartLanguage, Table) {
  const DeviceCase& c = GetParam();
  Application::global().setDeviceLanguage("xx");
  Application::global().setPreferredLocales(c.preferredLocales);
  if (*c.commandLine) Application::global().setDeviceLanguage(c.commandLine);
  auto* system = world->createObject("Language")->addComponent<LocalizationSystem>();
  EXPECT_EQ(system->language, c.language);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, StartLanguage,
    ::testing::Values(DeviceCase{"Russian", {"ru_RU.UTF-8"}, "", "ru"},
                      DeviceCase{"RussianWrittenWithADash", {"ru-RU"}, "", "ru"},
                      DeviceCase{"Ukrainian", {"uk"}, "", "en"},
                      DeviceCase{"Belarusian", {"be_BY"}, "", "en"},
                      DeviceCase{"English", {"en_GB"}, "", "en"},
                      DeviceCase{"TheFirstPreferredCounts", {"uk_UA", "ru_RU"}, "", "en"},
                      DeviceCase{"AnEmptyEntryIsSkipped", {"", "ru"}, "", "ru"},
                      DeviceCase{"NoLocalesKeepTheDevicesLanguage", {}, "", "en"},
                      DeviceCase{"TheCommandLineWinsOverTheLocales", {"ru_RU"}, "en", "en"},
                      DeviceCase{"TheCommandLineCanAskForRussian", {"en_US"}, "ru", "ru"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChangeCase {
  const char* from;
  const char* to;
};

class Change : public GameTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(Change, SwitchesToTheOther) {
  auto* system = world->createObject("Language")->addComponent<LocalizationSystem>();
  system->language = GetParam().from;
  system->Change();
  EXPECT_EQ(system->language, GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(Rules, Change,
                         ::testing::Values(ChangeCase{"ru", "en"}, ChangeCase{"en", "ru"}, ChangeCase{"xx", "ru"},
                                           ChangeCase{"", "ru"}));

TEST_F(GameTest, ChangingTheLanguageTwiceReturnsToTheStartLanguage) {
  Application::global().setDeviceLanguage("ru");
  auto* system = world->createObject("Language")->addComponent<LocalizationSystem>();
  system->ChangeLanguage();
  EXPECT_EQ(system->language, "en");
  system->ChangeLanguage();
  EXPECT_EQ(system->language, "ru");
}

// A screen with a two-language button (shared normal and highlighted looks under two labels)
// and two-language words, made inactive, as the menu scene's screens are.
class Showing : public GameTest {
 protected:
  void SetUp() override {
    Application::global().setDeviceLanguage("ru");
    std::string error;
    ASSERT_NE(SceneManager::of(*world).loadSceneText(R"({
      "format": 1,
      "objects": [
        {"name": "Language", "components": [{"type": "LocalizationSystem"}]},
        {"name": "Screen", "active": false, "components": [{"type": "RectTransform"}, {"type": "Menu"}], "children": [
          {"name": "Play", "components": [{"type": "RectTransform"},
            {"type": "ButtonControl", "fields": {"rotateSelected": false, "ruMenu": "Screen/Play/Ru", "enMenu": "Screen/Play/En",
              "ru": {"basic": "Screen/Play/Basic", "selected": "Screen/Play/Selected"},
              "en": {"basic": "Screen/Play/Basic", "selected": "Screen/Play/Selected"}}}], "children": [
            {"name": "Basic", "components": [{"type": "RectTransform"}]},
            {"name": "Selected", "active": false, "components": [{"type": "RectTransform"}]},
            {"name": "Ru", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "Играть"}}]},
            {"name": "En", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "Play"}}]}]},
          {"name": "Title", "components": [{"type": "RectTransform"},
            {"type": "LocalizationControl", "fields": {"ru": "Screen/Title/Ru", "en": "Screen/Title/En"}}], "children": [
            {"name": "Ru", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "Пауза"}}]},
            {"name": "En", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "Pause"}}]}]}
        ]}
      ]
    })", "screen.json", LoadMode::Additive, &error), nullptr) << error;
  }
  // What the screen shows: the shown label of the button and the drawn words, "ru" or "en".
  std::string buttonShows() {
    const bool ru = shownSelf("Screen/Play/Ru"), en = shownSelf("Screen/Play/En");
    return ru == en ? "both or none" : (ru ? "ru" : "en");
  }
  std::string wordsShow() {
    const bool ru = get<Text>("Screen/Title/Ru")->enabled(), en = get<Text>("Screen/Title/En")->enabled();
    return ru == en ? "both or none" : (ru ? "ru" : "en");
  }
  LocalizationSystem* language() { return LocalizationSystem::instance.live(); }
};

TEST_F(Showing, AScreenShowsTheCurrentLanguageWhenItAppears) {
  language()->language = "en";
  at("Screen")->setActive(true);
  EXPECT_EQ(buttonShows(), "en");
  EXPECT_EQ(wordsShow(), "en");
}

TEST_F(Showing, AChangeShowsOnlyWhenTheMenuAppliesIt) {
  at("Screen")->setActive(true);
  frame();
  EXPECT_EQ(buttonShows(), "ru");
  language()->ChangeLanguage();
  EXPECT_EQ(buttonShows(), "ru");
  get<Menu>("Screen")->CheckLocalization();
  EXPECT_EQ(buttonShows(), "en");
  EXPECT_EQ(wordsShow(), "en");
}

// A switch from outside the menus (the desktop's settings screen) shows at once on the screen
// that is up, and on one shown later; a code other than "ru" is English.
TEST_F(Showing, ASwitchFromOutsideShowsAtOnce) {
  at("Screen")->setActive(true);
  frame();
  for (auto [code, shown] : {std::pair{"en", "en"}, std::pair{"ru", "ru"}, std::pair{"uk", "en"}}) {
    language()->Show(code);
    EXPECT_EQ(buttonShows(), shown) << code;
    EXPECT_EQ(wordsShow(), shown) << code;
  }
  at("Screen")->setActive(false);
  language()->Show("ru");
  at("Screen")->setActive(true);
  EXPECT_EQ(wordsShow(), "ru");
}

TEST_F(Showing, AnUnknownLanguageShowsEnglish) {
  language()->language = "xx";
  at("Screen")->setActive(true);
  EXPECT_EQ(buttonShows(), "en");
  EXPECT_EQ(wordsShow(), "en");
}

// The looks are shared by both labels: after a change the highlight is still on the one
// highlighted button, in the new language.
TEST_F(Showing, TheHighlightSurvivesAChangeOfLanguage) {
  at("Screen")->setActive(true);
  frame();
  ASSERT_TRUE(shownSelf("Screen/Play/Selected"));
  language()->ChangeLanguage();
  get<Menu>("Screen")->CheckLocalization();
  EXPECT_TRUE(shownSelf("Screen/Play/Selected"));
  EXPECT_FALSE(shownSelf("Screen/Play/Basic"));
}

}  // namespace
}  // namespace qp::game::test
