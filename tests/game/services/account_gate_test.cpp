// The account gate: the agreement on the first run, the storage permission, the back key, the
// forum button, the SDK manager, the login and the new-game gate with its toggle shake.
#include <mutex>
#include <optional>
#include <thread>

#include "engine/bridge/AndroidPermissions.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/Menu.h"
#include "services_fixture.h"

namespace qp::game::test {
namespace {

namespace op = cn::dazad::operate;

// A permission service that holds or refuses as told, and counts the requests it was asked.
class FakePermissions : public bridge::PermissionService {
 public:
  // One flag stands for every permission name, so the tests cannot tell from it which permission
  // was checked.
  bool held = false;
  // Text other than the first two falls into the last branch of requestPermission, so a misspelt
  // answer acts like "never".
  std::string answer = "granted";  // granted, denied, never
  int requests = 0;
  bool hasPermission(const std::string&) override { return held; }
  // Answers before it returns, so the outcome of a request is already known when the caller goes
  // on. Exactly one of the three callbacks runs for each request.
  void requestPermission(const std::string& p, bridge::PermissionCallbacks c) override {
    ++requests;
    if (answer == "granted") c.granted(p);
    else if (answer == "denied") c.denied(p);
    else c.deniedAndDontAskAgain(p);
  }
};

// The fixture for the gate tests. It puts the fake permission service in place for the life of one
// test, and its helpers start the component, read the two outcomes (agreed or quit) and log in.
class AccountGate : public ServicesTest {
 protected:
  // The member initializers have run before this body, so the fake already exists here although it
  // is declared at the end of the class.
  AccountGate() { bridge::PermissionService::install(permissions); }
  // Takes the fake out while the member still holds it, so that a later test does not meet this
  // test's answers.
  ~AccountGate() override { bridge::PermissionService::install(nullptr); }
  // The log is turned on before the component is made, so that lines written while it starts can
  // be found by the tests. A test that wants to be past the agreement must store PrivacyPolicy as
  // 1 before calling this.
  PublisherStartup* startup() {
    Log::global().setEnabled(true);
    return world->createObject("Startup")->addComponent<PublisherStartup>();
  }
  // A missing key reads as 0, so the state after store.deleteAll() counts as not agreed.
  bool agreed() { return store.getInt("PrivacyPolicy", 0) == 1; }
  bool quit() { return Application::global().quitRequested(); }
  // Frames until the stand-in's answers have come and been handled.
  void settle() {
    // Stops at whichever outcome comes first. The result is dropped: if neither comes within the
    // limit, the caller's own expectations on agreed() and quit() have to show it.
    runUntil([&] { return agreed() || quit(); }, 500);
  }
  // The ASSERT inside leaves only this helper when it fails. The calling test goes on, logged out,
  // and its later failures follow from that first one.
  void logIn() {
    setting("login", "log in");
    op::OperateCenter::GetInstance().Login(std::make_shared<UserLoginListener>(world->mainThread().poster()));
    ASSERT_TRUE(runUntil([] { return op::OperateCenter::GetInstance().IsLogin(); }));
  }

  // Shared with the installed service, so a test can change the answer or read the count after the
  // component has started.
  std::shared_ptr<FakePermissions> permissions = std::make_shared<FakePermissions>();
};

// Runs the whole decision as a table: the agreement's answer first, then the permission if it is
// not held, then either the stored consent or the quit.
TEST_F(AccountGate, TheAgreementsResultDecides) {
  struct Case {
    const char* answer;
    bool held;
    const char* permission;
    bool agreed, quits;
    int requests;
  };
  // For example, "agree" with the permission not held and "denied" makes one request, stores
  // nothing and quits. "refuse" quits with no request at all, and so does "7", a result that is
  // neither agreement nor 160001.
  const std::vector<Case> cases = {
      {"agree", true, "granted", true, false, 0},   // held already: stored at once, no dialog
      {"160001", true, "granted", true, false, 0},  // treated like 0
      {"agree", false, "granted", true, false, 1},
      {"agree", false, "denied", false, true, 1},
      {"agree", false, "never", false, true, 1},
      {"refuse", true, "granted", false, true, 0},
      {"7", true, "granted", false, true, 0},
  };
  // The cases share one world, store and fake, so consent, quit flag, answers and counter are set
  // anew in each pass. Otherwise settle() would return at once on the outcome of the case before.
  for (const Case& c : cases) {
    store.deleteAll();
    Application::global().clearQuit();
    permissions->held = c.held;
    permissions->answer = c.permission;
    permissions->requests = 0;
    // Has to be in place before startup(), because the component asks for the agreement on its own
    // once it runs.
    setting("agreement", c.answer);
    startup();
    settle();
    // Names the case in a failure message. With the permission held the fake's answer is never
    // used, so "held" is printed instead.
    const std::string what = std::string(c.answer) + ", permission " + (c.held ? "held" : c.permission);
    EXPECT_EQ(agreed(), c.agreed) << what;
    EXPECT_EQ(quit(), c.quits) << what;
    // Tells a held permission from one granted on request, which end in the same stored consent: 0
    // requests against 1.
    EXPECT_EQ(permissions->requests, c.requests) << what;
  }
}

TEST_F(AccountGate, TheGrantedPermissionsLineAndTheResultAreLogged) {
  permissions->held = false;
  setting("agreement", "160001");
  startup();
  settle();
  // The word in this line does not decide the gate: the same result goes on to the permission
  // request and its grant, as the next two lines show.
  EXPECT_TRUE(logged("160001 : refused"));
  // The notice asks the player to grant the storage permission.
  EXPECT_TRUE(logged("请授予储存权限!"));
  EXPECT_TRUE(logged("Granted+android.permission.WRITE_EXTERNAL_STORAGE"));
}

TEST_F(AccountGate, ALaterRunShowsNoAgreement) {
  store.setInt("PrivacyPolicy", 1);
  setting("agreement", "refuse");  // would quit, were it asked
  startup();
  // Nothing is expected to happen, so there is no event to wait for. A fixed run of frames gives a
  // wrongly asked agreement time to quit.
  frames(20);
  // The logged text means "not the first time".
  EXPECT_TRUE(logged("非首次"));
  EXPECT_FALSE(quit());
}

TEST_F(AccountGate, TheBackKeyAsksBeforeQuitting) {
  store.setInt("PrivacyPolicy", 1);
  startup();
  // "stay" has to come first: the quit flag is not cleared between the rounds, so after "quit" it
  // would stay set.
  for (auto [answer, quits] : {std::pair{"stay", false}, std::pair{"quit", true}}) {
    setting("quit", answer);
    world->input().setKey(KeyCode::Escape, true);
    frame();
    // The key is let go after one frame, so that the second round is a new press and not the same
    // one still held.
    world->input().setKey(KeyCode::Escape, false);
    frames(20);
    // For "stay" the condition holds at once, and the 20 frames before it are what would reveal a
    // wrong quit. For "quit" this waits for the answer to arrive.
    runUntil([&] { return quit() == quits; }, 200);
    EXPECT_EQ(quit(), quits) << answer;
  }
}

// With the menus up, the back key asks only while the start menu has the keys: not while the
// level selector is shown over it, nor in the frame in which Escape closes the selector.
TEST_F(AccountGate, TheBackKeyAsksOnlyFromTheStartMenu) {
  store.setInt("PrivacyPolicy", 1);
  loadMenu();
  // Any question is answered with quit, so quit() tells whether the back key asked at all.
  setting("quit", "quit");
  at("Canvas/StartMenu")->addComponent<Menu>();
  auto* selector = at("Canvas/LevelSelector")->addComponent<Menu>();
  // Back to the start menu, as the game's back button does.
  selector->cancelControl = Ref<SceneObject>(at("Canvas/LevelSelector/Back"));
  // The listener hides the selector and gives the keys back to the start menu in the very frame of
  // the key press. That makes the case under test possible: the start-up component then sees the
  // start menu in charge while Escape is still down.
  get<Button>("Canvas/LevelSelector/Back")->onClick.addListener([this] {
    at("Canvas/LevelSelector")->setActive(false);
    UIController::instance->ActivateMainMenu();
  });
  // Made after the menus, so it hears the key after them in a frame.
  startup();
  frame();
  // The answer comes from the stand-in's thread: frames for a good while of real time (a quit
  // that was asked for comes within milliseconds).
  auto escape = [&] {
    world->input().setKey(KeyCode::Escape, true);
    frame();
    world->input().setKey(KeyCode::Escape, false);
    // At 3 ms a round, 100 rounds give an answer at least 0.3 s of real time to arrive. A quit
    // ends the wait early.
    for (int i = 0; i < 100 && !quit(); ++i) {
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  };
  core()->LevelMenu();
  frame();
  ASSERT_TRUE(shown("Canvas/LevelSelector"));
  // The first press must be used up by the selector. Only the second, which begins with the start
  // menu already in charge, may ask.
  escape();
  EXPECT_FALSE(shown("Canvas/LevelSelector")) << "Escape goes back from the selector";
  EXPECT_FALSE(quit()) << "and does not also ask in the start menu it uncovers";
  escape();
  EXPECT_TRUE(quit()) << "Escape on the start menu asks, and quit was the answer";
}

TEST_F(AccountGate, TheForumButtonOpensTheForumPage) {
  store.setInt("PrivacyPolicy", 1);
  auto java = bridge::JavaBridge::current();
  struct Host : bridge::JavaProxy {
    Host() : JavaProxy("qp.standin.ScreenHost") {}
    // Writes down the pages to be opened and answers every other call with an empty value.
    bridge::JavaValue invoke(const std::string& m, const bridge::JavaArgs& a) override {
      if (m == "openUrl") {
        // The bridge may call from a thread other than the test's, so the list is guarded here and
        // again where the test reads it.
        std::lock_guard lock(mutex);
        urls.push_back(a.at(0).asString());
      }
      return {};
    }
    std::mutex mutex;
    std::vector<std::string> urls;
  };
  auto host = std::make_shared<Host>();
  java.callStatic("qp.standin.Screens", "setHost", {java.implement(host)});
  // The button is in the world before the component starts, and a frame runs before the click, so
  // that the component can find and wire it.
  SceneObject* forum = world->createObject("BtnForum");
  forum->addComponent<Button>();
  startup();
  frame();
  forum->getComponent<Button>()->onClick.invoke();
  ASSERT_TRUE(runUntil([&] { return logged("0 : the page qpForumCatsAndVases_01 is available"); }, 500));
  std::lock_guard lock(host->mutex);
  // Compares the whole list, so a page opened twice fails as well as a wrong one.
  EXPECT_EQ(host->urls, std::vector<std::string>{"https://quietpaws.example/pages/qpForumCatsAndVases_01"});
}

TEST_F(AccountGate, TheLifecycleFixIsRegisteredOnceByBothComponents) {
  store.setInt("PrivacyPolicy", 1);
  startup();
  world->createObject("Operate")->addComponent<OperateManager>();
  auto java = bridge::JavaBridge::current();
  auto app = java.call(java.currentActivity(), "getApplication").asObject();
  // The count is kept by the Java application, which both components share. It reads 1 after both
  // were added, with no frame in between.
  EXPECT_EQ(java.call(app, "lifecycleCallbackCount").asInt(), 1);
}

TEST_F(AccountGate, AnSdkScreenGoingAwayBringsTheGamesViewBack) {
  store.setInt("PrivacyPolicy", 1);
  startup();
  auto java = bridge::JavaBridge::current();
  auto player = java.field(java.currentActivity(), "player").asObject();
  struct Host : bridge::JavaProxy {
    Host() : JavaProxy("qp.standin.ScreenHost") {}
    bridge::JavaValue invoke(const std::string& m, const bridge::JavaArgs& a) override {
      // Argument 6 is the object that takes the player's choice. Choosing "stay" inside the call
      // closes the quit screen without quitting, which is the going away this test needs.
      if (m == "show") bridge::JavaBridge::current().call(a.at(6).asObject(), "choose", {"stay"});
      return {};
    }
  };
  java.callStatic("qp.standin.Screens", "setHost", {java.implement(std::make_shared<Host>())});
  setting("quit", "ask");
  PublisherStartup::CloseApp();
  ASSERT_TRUE(runUntil([&] { return java.call(player, "focusCount").asInt() == 1; }, 500));
  // Checked together with the focus count: one closed screen gives one resume and one focus, not a
  // series of them.
  EXPECT_EQ(java.call(player, "resumeCount").asInt(), 1);
}

TEST_F(AccountGate, ASecondManagerDestroysItsObjectButStartsTheSdkAgain) {
  SceneObject* first = world->createObject("First");
  first->addComponent<OperateManager>();
  SceneObject* second = world->createObject("Second");
  second->addComponent<OperateManager>();
  // Waits for two finished starts of the SDK, one from each manager, although only the first
  // manager stays.
  ASSERT_TRUE(runUntil([&] {
    int n = 0;
    // rfind with position 0 matches only at the start of the line, and the comparison adds 1 or 0
    // to the count.
    for (const auto& l : logLines) n += l.rfind("OperateManager: OnInitFinished", 0) == 0;
    return n == 2;
  }));
  EXPECT_EQ(OperateManager::instance.get(), first->getComponent<OperateManager>());
  (void)second;
  // Looked up by name, because the pointer in second must not be used once its object has been
  // destroyed.
  EXPECT_EQ(world->find("Second"), nullptr);
  EXPECT_NE(world->find("First"), nullptr);
}

TEST_F(AccountGate, ALoginFollowsTheAccountAndNeverLogsItsState) {
  world->createObject("Operate")->addComponent<OperateManager>();
  setting("account", "Whiskers");
  setting("login", "log in");
  OperateManager::instance->DoLogin();
  ASSERT_TRUE(runUntil([&] { return OperateManager::instance->IsLoginFinish; }));
  EXPECT_EQ(OperateManager::instance->UserId, "local-whiskers");
  // Read straight from the SDK, to have the exact text that must not turn up in any line.
  const std::string state = op::OperateCenter::GetInstance().GetCurrentAccount().GetState();
  // find() reports an empty text as present in any string, so the search below needs a real value
  // to mean anything.
  ASSERT_FALSE(state.empty());
  bool account = false;
  for (const auto& l : logLines) {
    EXPECT_EQ(l.find(state), std::string::npos) << l;
    account |= l.find("local-whiskers Whiskers Whiskers") != std::string::npos;
  }
  EXPECT_TRUE(account) << "the account's text form is logged";
}

TEST_F(AccountGate, LoginResultsThatQuit) {
  Log::global().setEnabled(true);
  struct Case {
    const char* answer;
    const char* line;
    bool quits;
  };
  // Codes 24 and 18 end the game, while a cancelled login arrives as code 1 and leaves it running.
  // The log is emptied for each case, so that runUntil cannot be satisfied by an earlier line.
  for (Case c : {Case{"24", "False:24", true}, Case{"18", "False:18", true}, Case{"cancel", "False:1", false}}) {
    Application::global().clearQuit();
    logLines.clear();
    setting("login", c.answer);
    op::OperateCenter::GetInstance().Login(std::make_shared<UserLoginListener>(world->mainThread().poster()));
    ASSERT_TRUE(runUntil([&] { return logged(c.line); }));
    EXPECT_EQ(quit(), c.quits) << c.answer;
  }
}

// ---------------------------------------------------------------- the new-game gate

TEST_F(AccountGate, NewGameLoggedOutOpensTheLoginAndNotTheSelector) {
  loadMenu();
  setting("login", "log in");
  core()->NewGame();
  ASSERT_TRUE(runUntil([] { return op::OperateCenter::GetInstance().IsLogin(); }));
  // Frames beyond the login, in case the selector were opened by the login's answer rather than by
  // the press.
  frames(10);
  EXPECT_FALSE(shown("Canvas/LevelSelector")) << "the player presses new game again after the login";
  EXPECT_TRUE(shown("Canvas/StartMenu"));
}

TEST_F(AccountGate, NewGameLoggedInWithTheToggleOnOpensTheSelector) {
  loadMenu();
  logIn();
  get<Toggle>("Canvas/StartMenu/Toggle")->isOn = true;
  core()->NewGame();
  // Checked without running a frame: the selector opens inside NewGame().
  EXPECT_TRUE(shown("Canvas/LevelSelector"));
}

TEST_F(AccountGate, NewGameLoggedInWithTheToggleOffShakesItForAQuarterSecond) {
  loadMenu();
  logIn();
  auto* toggle = get<Toggle>("Canvas/StartMenu/Toggle");
  toggle->isOn = false;
  auto* rect = toggle->object()->getComponent<RectTransform>();
  const Vec2 p = rect->anchoredPosition;
  core()->NewGame();
  double t = 0;
  bool moved = false;
  // Follows the shake until y is back at its start. The t == 0 part lets the first pass in, before
  // anything has moved; a change of x ends the loop early and fails below, and t < 1 stops a shake
  // that never ends.
  while (rect->anchoredPosition.x == p.x && (rect->anchoredPosition.y != p.y || t == 0) && t < 1) {
    // The swing is at most 0.1 either way, with a small allowance for float rounding.
    EXPECT_LE(std::abs(rect->anchoredPosition.y - p.y), 0.1f + 1e-6f);
    moved |= rect->anchoredPosition.y != p.y;
    frame();
    t += kDt;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(rect->anchoredPosition.x, p.x) << "vertical only";
  EXPECT_EQ(rect->anchoredPosition.y, p.y) << "back where it was";
  // Two frames of slack, since the time is counted in whole frames.
  EXPECT_NEAR(t, 0.25, 2 * kDt);
  EXPECT_FALSE(shown("Canvas/LevelSelector"));
}

// ---------------------------------------------------------------- recharge

// The stand-ins' backend, with the calls of one instance method written down (arguments,
// thread). Only that method's: a kept runnable would hold the bridge, and so this backend.
class RecordingBackend : public bridge::BridgeBackend {
 public:
  RecordingBackend(std::shared_ptr<bridge::BridgeBackend> inner, std::string method)
      : inner_(std::move(inner)), method_(std::move(method)) {}
  struct Call {
    std::string method;
    bridge::JavaArgs args;
    std::thread::id thread;
  };
  // Returns a copy made under the lock, so the caller can read it while other threads go on
  // calling.
  std::vector<Call> calls() {
    std::lock_guard lock(m_);
    return calls_;
  }
  std::string name() const override { return inner_->name(); }
  bridge::JavaObject newObject(const std::string& c, const bridge::JavaArgs& a) override { return inner_->newObject(c, a); }
  bridge::JavaValue callStatic(const std::string& c, const std::string& m, const bridge::JavaArgs& a) override {
    return inner_->callStatic(c, m, a);
  }
  bridge::JavaValue call(const bridge::JavaObject& t, const std::string& m, const bridge::JavaArgs& a) override {
    if (m == method_) {
      // The lock ends with this block, before the call is passed on. A call that led back into
      // this backend would otherwise wait for itself.
      std::lock_guard lock(m_);
      calls_.push_back({m, a, std::this_thread::get_id()});
    }
    // Passed on only after it was written down, so by the time an answer arrives its call is
    // already in the list.
    return inner_->call(t, m, a);
  }
  bridge::JavaValue field(const bridge::JavaObject& t, const std::string& n) override { return inner_->field(t, n); }
  bridge::JavaValue staticField(const std::string& c, const std::string& n) override { return inner_->staticField(c, n); }
  bridge::JavaObject implement(std::shared_ptr<bridge::JavaProxy> p) override { return inner_->implement(std::move(p)); }

 private:
  std::shared_ptr<bridge::BridgeBackend> inner_;
  std::string method_;
  std::mutex m_;
  std::vector<Call> calls_;
};

// Recharge (which the game itself never calls) goes to the SDK on the interface thread with the
// activity, the money, the mark, the commodity and the listener, returns at once, and its answer
// reaches the listener on the main thread.
TEST_F(AccountGate, ARechargeGoesThroughTheInterfaceThreadAndAnswersOnTheMainThread) {
  auto recording = std::make_shared<RecordingBackend>(bridge::makeStandInBackend(), "recharge");
  bridge::JavaBridge::install(recording);
  struct Recharged : op::OperateCenter::OnRechargeFinishedListener {
    using OnRechargeFinishedListener::OnRechargeFinishedListener;
    // Keeps the thread it ran on next to the result, so that the test can compare it with its own.
    void OnRechargeFinished(bool s, int c, const std::string& m) override {
      success = s;
      code = c;
      message = m;
      thread = std::this_thread::get_id();
    }
    // Empty until the answer comes, so that a failed recharge can be told from one not yet
    // answered.
    std::optional<bool> success;
    int code = 0;
    std::string message;
    std::thread::id thread;
  };
  auto listener = std::make_shared<Recharged>(world->mainThread().poster());
  op::OperateCenter::GetInstance().Recharge(600, "mark-1", "fish", listener);
  EXPECT_FALSE(listener->success) << "answered later, never inside the call";
  ASSERT_TRUE(runUntil([&] { return listener->success.has_value(); }));
  EXPECT_FALSE(*listener->success);
  EXPECT_NE(listener->code, 0);
  EXPECT_EQ(listener->thread, std::this_thread::get_id());

  auto calls = recording->calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].thread, std::this_thread::get_id()) << "on the interface thread";
  const bridge::JavaArgs& a = calls[0].args;
  ASSERT_EQ(a.size(), 5u);
  auto java = bridge::JavaBridge::current();
  // Java itself compares the two objects, since two bridge handles need not be the same to mean
  // one activity.
  EXPECT_TRUE(java.call(a[0].asObject(), "equals", {java.currentActivity()}).asBool()) << "the activity first";
  EXPECT_EQ(a[1].asInt(), 600);
  EXPECT_EQ(a[2].asString(), "mark-1");
  EXPECT_EQ(a[3].asString(), "fish");
  EXPECT_EQ(a[4].asObject().className(), "cn.dazad.operate.OperateCenter$OnRechargeFinishedListener");
}

}  // namespace
}  // namespace qp::game::test
