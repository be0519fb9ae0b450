// The stand-ins' screens as the desktop shows them: labelled panels whose buttons answer the
// stand-in, an advert that counts its seconds down, pages through the http/https opener.
#include "game/services/StandInScreens.h"
#include "services_fixture.h"

namespace qp::game::test {
namespace {

class StandInScreenView : public ServicesTest {
 protected:
  void SetUp() override { StandInScreens::install(*world); }
  StandInScreens* screens() { return StandInScreens::instance.live(); }
  SceneObject* panel(const std::string& kind) { return world->find("StandInScreens/StandInCanvas/StandIn " + kind); }
  std::string textOf(const std::string& kind, const std::string& child) {
    SceneObject* p = panel(kind);
    SceneObject* o = p ? p->findChild(child) : nullptr;
    Text* t = o ? o->getComponent<Text>() : nullptr;
    return t ? t->text : "<none>";
  }
};

TEST_F(StandInScreenView, TheAgreementIsALabelledScreenWhoseButtonAnswers) {
  Log::global().setEnabled(true);
  world->createObject("Startup")->addComponent<PublisherStartup>();
  ASSERT_TRUE(runUntil([&] { return screens()->shownKind() == "agreement"; }));
  EXPECT_NE(textOf("agreement", "Banner").find("STAND-IN"), std::string::npos);
  EXPECT_EQ(textOf("agreement", "Title"), "Game agreement");
  SceneObject* agree = panel("agreement")->findChild("Choice agree");
  ASSERT_NE(agree, nullptr);
  EXPECT_NE(panel("agreement")->findChild("Choice refuse"), nullptr);
  agree->getComponent<Button>()->onClick.invoke();
  ASSERT_TRUE(runUntil([&] { return store.getInt("PrivacyPolicy", 0) == 1; }));
  // The stored consent can be seen before the panel is gone, so one more frame is given to the
  // screen to close.
  frame();
  EXPECT_EQ(screens()->shownKind(), "");
  EXPECT_EQ(panel("agreement"), nullptr) << "the panel goes with its screen";
}

TEST_F(StandInScreenView, AnAdvertCountsDownAndItsCloseControlClosesItEarly) {
  // "ask" leaves the outcome to the screen's buttons, and the 5 seconds replace the fixture's 1 so
  // that there is time to close early.
  setting("advert", "ask");
  setting("advert.seconds", "5");
  loadMenuWithAdverts();
  playLevel(0);
  press("Canvas/Gameplay/Add30s");
  ASSERT_TRUE(runUntil([&] { return screens()->shownKind() == "advert"; }));
  EXPECT_EQ(textOf("advert", "Title"), "Stand-in advert");
  EXPECT_EQ(textOf("advert", "Seconds"), "5 s");
  frames(int(2.5 / kDt));
  // About 2.5 s remain of the 5, and the label reads 3, so the seconds left are not simply cut
  // down to a whole number.
  EXPECT_EQ(textOf("advert", "Seconds"), "3 s");
  EXPECT_TRUE(core()->gameOnPause);
  panel("advert")->findChild("Choice close")->getComponent<Button>()->onClick.invoke();
  // The end of the pause shows that the advert's result has reached the game; only then does a
  // count of zero prove that no reward was given.
  ASSERT_TRUE(runUntil([&] { return !core()->gameOnPause; }));
  EXPECT_EQ(adds, 0) << "closed early: no extra time";
}

TEST_F(StandInScreenView, AnAdvertLeftToItsEndRewards) {
  setting("advert", "ask");
  setting("advert.seconds", "1");
  loadMenuWithAdverts();
  playLevel(0);
  press("Canvas/Gameplay/Add30s");
  ASSERT_TRUE(runUntil([&] { return screens()->shownKind() == "advert"; }));
  // No button is pressed here: the reward has to come from the countdown running out.
  ASSERT_TRUE(runUntil([&] { return adds == 1; }));
  EXPECT_FLOAT_EQ(added, 30);
}

TEST_F(StandInScreenView, TheQuitQuestionAndTheLogin) {
  // With the consent already stored, the start-up has no agreement to ask for, and the quit
  // question is the first screen to appear.
  store.setInt("PrivacyPolicy", 1);
  world->createObject("Startup")->addComponent<PublisherStartup>();
  PublisherStartup::CloseApp();
  ASSERT_TRUE(runUntil([&] { return screens()->shownKind() == "quit"; }));
  EXPECT_TRUE(screens()->choose("quit", "stay"));
  // Quitting would also take some frames to come through, so the check waits before it trusts that
  // nothing happened.
  frames(20);
  EXPECT_FALSE(Application::global().quitRequested());

  setting("account", "Tom");
  // The listener gets the main thread's poster so that its work can be handed to the world's
  // thread, which the frames below keep running.
  cn::dazad::operate::OperateCenter::GetInstance().Login(std::make_shared<UserLoginListener>(world->mainThread().poster()));
  ASSERT_TRUE(runUntil([&] { return screens()->shownKind() == "login"; }));
  EXPECT_NE(textOf("login", "Text").find("\"Tom\""), std::string::npos);
  EXPECT_TRUE(screens()->choose("login", "log in"));
  ASSERT_TRUE(runUntil([] { return cn::dazad::operate::OperateCenter::GetInstance().IsLogin(); }));
}

TEST_F(StandInScreenView, PagesOpenThroughTheHttpsOpener) {
  std::vector<std::string> opened;
  Application::global().setUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  store.setInt("PrivacyPolicy", 1);
  world->createObject("Startup")->addComponent<PublisherStartup>()->DoForum();
  ASSERT_TRUE(runUntil([&] { return !opened.empty(); }));
  // The page's last part is the forum key from the fixture's identifiers.
  EXPECT_EQ(opened, std::vector<std::string>{"https://quietpaws.example/pages/qpForumCatsAndVases_01"});
  // An address that is not http or https is refused by the opener, and said so.
  setting("page.forum2", "file:///etc/passwd");
  world->find("Startup")->getComponent<PublisherStartup>()->Action("forum2");
  // A refusal changes nothing that could be waited for, so a fixed number of frames passes before
  // the count is checked to be still 1.
  frames(30);
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace qp::game::test
