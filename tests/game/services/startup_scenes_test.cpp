// The start-up chain on the game's own start-up scenes: "Black" forced first, the agreement's
// wait, the splash's fades and pauses, then the menu; the consent toggle's store.
#include <filesystem>
#include <fstream>

#include "engine/ui/Graphic.h"
#include "game/services/StartupScenes.h"
#include "services_fixture.h"

namespace qp::game::test {
namespace {

namespace fs = std::filesystem;

// A content folder with the game's Black and GameFlash scenes and a one-object menu.
const std::string& startupContent() {
  static const std::string dir = [] {
    fs::path d = fs::temp_directory_path() / ("qp-startup-content-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d / "scenes");
    for (const char* s : {"Black.json", "GameFlash.json"})
      fs::copy_file(fs::path(QP_GAME_CONTENT_DIR) / "scenes" / s, d / "scenes" / s);
    std::ofstream(d / "scenes" / "Menu.json") << R"({"format": 1, "objects": [{"name": "Menu"}]})";
    std::ofstream(d / "scenes" / "Other.json") << R"({"format": 1, "objects": [{"name": "Other"}]})";
    std::ofstream(d / "build.json") << R"({"format": 1, "scenes": [
      {"name": "Other", "file": "scenes/Other.json"}, {"name": "MenuScene", "file": "scenes/Menu.json"},
      {"name": "Black", "file": "scenes/Black.json"}, {"name": "GameFlash", "file": "scenes/GameFlash.json"}]})";
    return d.string();
  }();
  return dir;
}

class StartupScenes : public ServicesTest {
 protected:
  StartupScenes() {
    setting("agreement", "agree");
    SceneManager::of(*world).setContentRoot(startupContent());
    std::string error;
    EXPECT_TRUE(SceneManager::of(*world).loadBuildList(&error)) << error;
  }
  std::string active() {
    Scene* s = world->activeScene();
    return s ? s->name() : "";
  }
  void load(const std::string& name) {
    std::string error;
    ASSERT_TRUE(SceneManager::of(*world).loadScene(name, LoadMode::Single, &error)) << error;
  }
  // Real seconds from now until the menu is the active scene.
  double secondsToMenu() { return secondsUntil([&] { return active() == "MenuScene"; }, 60); }
};

TEST_F(StartupScenes, AnyOtherFirstSceneLeadsToBlack) {
  load("Other");
  InitializeOnLoad(*world);
  EXPECT_EQ(active(), "Black");
  Scene* black = world->activeScene();
  InitializeOnLoad(*world);
  EXPECT_EQ(world->activeScene(), black) << "with Black active nothing more is loaded";
}

TEST_F(StartupScenes, BlackWaitsForTheAgreementThenTheSplashLeadsToTheMenu) {
  setting("agreement", "ask");  // no host: taken as the first choice, agree, but only later
  load("Black");
  EXPECT_EQ(active(), "Black");
  ASSERT_TRUE(runUntil([&] { return active() == "GameFlash"; }));
  EXPECT_EQ(store.getInt("PrivacyPolicy", 0), 1);
  // The clip is not there: an error, and the fades start at once.
  const double t = secondsToMenu();
  ASSERT_FALSE(errorLines.empty());
  EXPECT_NE(errorLines.front().find("splash.ogv cannot be played: the file is missing"), std::string::npos)
      << errorLines.front();
  EXPECT_NEAR(t, 1 + 4 + 1 + 4 + 1, 0.1) << "the defaults: three fades of 1 s and two pauses of 4 s";
}

TEST_F(StartupScenes, ALaterRunGoesOnInItsFirstFrame) {
  store.setInt("PrivacyPolicy", 1);
  load("Black");
  frame();
  EXPECT_EQ(active(), "GameFlash");
}

TEST_F(StartupScenes, AFadeTimeOfZeroOrLessHidesEachLayerAtOnceAndKeepsThePauses) {
  for (float fade : {0.0f, -1.0f}) {
    store.setInt("PrivacyPolicy", 1);
    load("GameFlash");
    auto* control = world->find("Canvas")->getComponent<VepGameFlashControl>();
    control->fadeOutTime = fade;
    frame();
    auto* title = world->find("Canvas/Title")->getComponent<CanvasGroup>();
    EXPECT_EQ(title->alpha, 0) << fade;
    const double t = secondsToMenu();
    EXPECT_NEAR(t, 8, 0.1) << fade;
  }
}

TEST_F(StartupScenes, TheFadesRunInGameTimeAndThePausesInRealTime) {
  store.setInt("PrivacyPolicy", 1);
  load("GameFlash");
  world->time().timeScale = 0.5;  // fades take twice as long, pauses do not
  EXPECT_NEAR(secondsToMenu(), 3 * 2 + 4 + 4, 0.15);
}

TEST_F(StartupScenes, FadeOutDuringTheVideoStartsTheFadesAtOnce) {
  store.setInt("PrivacyPolicy", 1);
  load("GameFlash");
  auto* control = world->find("Canvas")->getComponent<VepGameFlashControl>();
  control->FadeOut();  // a second sequence beside the one the video's end started
  EXPECT_NEAR(secondsToMenu(), 11, 0.1) << "whichever finishes first loads the menu";
}

// The health advice is drawn in the device's language (there is no menu yet to choose it), and
// the drawn label is the one that fades out last.
TEST_F(StartupScenes, TheHealthAdviceFollowsTheLanguageAndFades) {
  for (auto [device, drawn] : {std::pair{"en", "En"}, std::pair{"ru", "Ru"}, std::pair{"uk", "En"}}) {
    Application::global().setDeviceLanguage(device);
    store.setInt("PrivacyPolicy", 1);
    load("GameFlash");
    frame();
    const std::string other = std::string(drawn) == "En" ? "Ru" : "En";
    Ref<Text> label(get<Text>("Canvas/HealthAdvice/Text/" + std::string(drawn)));
    EXPECT_TRUE(label->enabled()) << device;
    EXPECT_FALSE(get<Text>("Canvas/HealthAdvice/Text/" + other)->enabled()) << device;
    float lowest = label->color.a;
    secondsUntil([&] {
      if (!label) return true;
      lowest = std::min(lowest, label->color.a);
      return false;
    }, 30);
    EXPECT_LT(lowest, 0.1f) << device << ": the drawn advice fades before the menu";
  }
}

TEST_F(StartupScenes, TheConsentToggleIsStoredOnlyOnceItsKeyExists) {
  auto* toggle = world->createObject("Toggle")->addComponent<VepToggle>();
  toggle->OnValueChanged(true);
  EXPECT_FALSE(store.hasKey("toggle_selected"));
  store.setInt("toggle_selected", 0);
  toggle->OnValueChanged(true);
  EXPECT_EQ(store.getInt("toggle_selected"), 1);
  toggle->OnValueChanged(false);
  EXPECT_EQ(store.getInt("toggle_selected"), 0);
}

TEST(VepCanvasScaler, TheNarrowerSideRelativeToTheReferenceDecides) {
  struct Case {
    float w, h;
    float match;
  };
  // Reference 1920 x 1080.
  for (Case c : {Case{2400, 1080, 1}, Case{1440, 1080, 0}, Case{1920, 1080, 1}, Case{3840, 2160, 1}, Case{1080, 1920, 0}})
    EXPECT_EQ(VepCanvasScaler::matchFor(c.w, c.h, 1920, 1080), c.match) << c.w << "x" << c.h;
}

}  // namespace
}  // namespace qp::game::test
