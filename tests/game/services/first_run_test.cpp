// A first run of the game's own content, started as the window and the headless run start it:
// the black scene forced first, the agreement, the splash, the menu; then the login, the new-game
// gate, a level, and a revive by advert. The stand-ins answer from the data folder's settings.
#include <filesystem>
#include <fstream>

#include "engine/bridge/JavaBridge.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/startup/GameSession.h"
#include "game/camera/FreeScroller.h"
#include "game/cat/Player.h"
#include "game/core/CoreController.h"
#include "game/services/AdvertManager.h"
#include "game/services/sdk/Operate.h"
#include "game/ui/UIController.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

namespace fs = std::filesystem;

class FirstRun : public ::testing::Test {
 protected:
  void SetUp() override {
    main::resetProcessState();
    cn::dazad::operate::FixBlackScreenHelper::Executed = 0;
    bridge::JavaBridge::install(nullptr);
    data = fs::temp_directory_path() / ("qp-first-run-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    std::ofstream(data / "standin.json")
        << R"({"agreement": "agree", "login": "log in", "account": "Murka", "advert": "watched", "advert.load-ms": "5"})";
    Application::global().reset();
  }
  void TearDown() override {
    session.reset();
    main::resetProcessState();
    bridge::JavaBridge::install(nullptr);
    Application::global().reset();
    FreeScroller::freeCameraActive = false;
    fs::remove_all(data);
  }
  World& world() { return session->world(); }
  std::string active() {
    Scene* s = world().activeScene();
    return s ? s->name() : "";
  }
  // Frames of 1/60 s until `done`, at most `seconds` of them.
  bool until(const std::function<bool()>& done, double seconds = 20) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      if (done()) return true;
      session->frame(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return done();
  }

  fs::path data;
  std::unique_ptr<GameSession> session = std::make_unique<GameSession>();
};

TEST_F(FirstRun, BlackAgreementSplashMenuLoginNewGameLevelAndRevive) {
  std::ostringstream err;
  ASSERT_TRUE(session->start({QP_GAME_CONTENT_DIR, data.string(), "ru", ""}, err)) << err.str();
  EXPECT_EQ(active(), "Black") << "whatever the build list opens with, Black comes first";
  ASSERT_TRUE(until([&] { return active() == "GameFlash"; }, 5));
  EXPECT_EQ(preferences().getInt("PrivacyPolicy", 0), 1);
  ASSERT_TRUE(until([&] { return active() == "MenuScene"; }, 15));
  ASSERT_TRUE(until([] { return CoreController::instance && UIController::instance; }, 1));

  CoreController& core = *CoreController::instance;
  UIController& ui = *UIController::instance;
  core.NewGame();
  ASSERT_TRUE(until([] { return cn::dazad::operate::OperateCenter::GetInstance().IsLogin(); }, 2));
  EXPECT_FALSE(ui.levelSelectorMenu->activeInHierarchy()) << "after the login the player presses again";

  core.privacyPolicyToggle->setIsOn(true);
  EXPECT_EQ(preferences().getInt("toggle_selected", 0), 1) << "the consent is stored";
  core.NewGame();
  EXPECT_TRUE(ui.levelSelectorMenu->activeInHierarchy());

  core.StartGame(0);
  ASSERT_TRUE(until([&] { return core.pauseAvalable && !core.isLevelLoading(); }, 10));

  // The catch's end: the revive offer; its advert is watched to the end.
  ui.ReviveBeforeLose();
  EXPECT_TRUE(core.gameOnPause);
  ASSERT_TRUE(until([] { return main::instance && main::instance->reviveControlWired(); }, 1));
  ui.AdBtn->getComponent<Button>()->onClick.invoke();
  ASSERT_TRUE(until([&] { return !core.gameOnPause; }, 3));
  EXPECT_TRUE(FreeScroller::freeCameraActive);
  ASSERT_TRUE(Player::instance);
  EXPECT_TRUE(Player::instance->immortal);
  EXPECT_FALSE(ui.loseMenuAd->activeInHierarchy());
  EXPECT_TRUE(fs::exists(data / "publisher" / "account.txt")) << "the local account stays logged in";
}

// The build list opens on the menu, whose start-up component is created before "Black" replaces
// it: the agreement is still asked once, and once agreed the chain goes on to the menu.
TEST_F(FirstRun, TheAgreementIsAskedOnceOnTheWayToTheMenu) {
  std::ofstream(data / "standin.json") << R"({"agreement": "ask"})";
  std::ostringstream err;
  ASSERT_TRUE(session->start({QP_GAME_CONTENT_DIR, data.string(), "en", ""}, err)) << err.str();
  auto agreement = [&] { return world().find("StandInScreens/StandInCanvas/StandIn agreement"); };
  ASSERT_TRUE(until([&] { return agreement() != nullptr; }, 5));
  agreement()->findChild("Choice agree")->getComponent<Button>()->onClick.invoke();
  ASSERT_TRUE(until([&] { return preferences().getInt("PrivacyPolicy", 0) == 1 && !agreement(); }, 5));
  int framesAskedAgain = 0;
  ASSERT_TRUE(until([&] {
    if (agreement()) ++framesAskedAgain;
    return active() == "MenuScene";
  }, 20));
  until([] { return false; }, 1);  // a second more in the menu
  if (agreement()) ++framesAskedAgain;
  EXPECT_EQ(framesAskedAgain, 0) << "the agreement came back after it was agreed to";
}

}  // namespace
}  // namespace qp::game::test
