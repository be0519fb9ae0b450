/*
 * Ties the game's start-up, quitting and new-game button to the publisher's operations SDK. On a
 * first run the player is asked for the game agreement and, if it is missing, the storage
 * permission; acceptance is saved only once both are given, and a refusal quits. A single manager
 * object initialises the SDK and holds the account id, while a separate component logs in at
 * creation. SDK answers arrive in listener objects built with the main thread's poster. Starting a
 * new game needs a logged-in account and a ticked privacy box.
 */
#include "game/services/AccountGate.h"

#include <cmath>
#include <random>

#include "engine/appsupport/Application.h"
#include "engine/appsupport/Log.h"
#include "engine/bridge/AndroidPermissions.h"
#include "engine/core/RoutineWaits.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"
#include "game/core/CoreController.h"
#include "game/services/PublisherIds.h"
#include "game/ui/Accessibility.h"
#include "game/ui/Menu.h"
#include "game/ui/UIController.h"

namespace qp::game {

using bridge::BridgeError;

namespace {

void logLine(const std::string& line) { Log::global().write(line); }

std::string yes(bool b) { return b ? "True" : "False"; }

// A bridge failure in a start-up step stops that step only, with a line naming it.
template <class F>
void guarded(const char* what, F&& step) {
  // Only BridgeError is caught; any other exception passes through. What the step did before the
  // failure stays done, and the rest of it is skipped.
  try {
    step();
  } catch (const BridgeError& e) {
    Log::global().error(std::string(what) + ": " + e.what());
  }
}

// Shared by both login listeners, so these codes close the game whichever component asked for the
// login.
bool quitsLogin(int resultCode) { return resultCode == 24 || resultCode == 18; }

class OnQuitGameListenerImpl : public op::OperateCenter::OnQuitGameListener {
 public:
  using OnQuitGameListener::OnQuitGameListener;
  void OnQuitGame(bool shouldQuit) override {
    if (shouldQuit) Application::global().quit();
  }
};

// Needs a current world, which is dereferenced without a test.
MainThreadQueue::Poster mainThread() { return World::current()->mainThread().poster(); }

// The game agreement asked in this world and not answered yet. The game's first scene and
// "Black" both carry a start-up component, and on a first run both are created before the
// answer can come: the second must not put the same agreement on screen again.
struct AgreementAsked : WorldExtension {
  explicit AgreementAsked(World&) {}
  bool waiting = false;
};

// Where the menus exist, the back key asks only while the start menu has the keys: elsewhere it
// goes back or pauses, and over a stand-in's screen it is that screen's (as the SDK's own dialog
// takes it on the device). The press that closes the level selector does not also ask in the
// start menu it uncovers.
bool backKeyAsksToQuit(World& world) {
  UIController* ui = UIController::instance.get();
  // With no UI controller or no start menu there is nothing to share the key with, so back always
  // asks.
  if (!ui || !ui->startMenu) return true;
  Menu* keys = Menu::focused(world);
  // A focused menu must be the start menu itself. When no menu has the focus, it is enough that
  // the start menu is showing.
  const bool startMenusKeys = keys ? keys->object() == ui->startMenu.get() : ui->startMenu->activeInHierarchy();
  // The order matters: takePress is not called unless the start menu has the keys, so a press
  // meant for another menu is not claimed here.
  return startMenusKeys && Menu::takePress(world);
}

}  // namespace

void UserLoginListener::OnLoginFinished(bool success, int resultCode, op::User user) {
  // Quitting depends on the result code alone; `success` is only logged.
  if (quitsLogin(resultCode)) Application::global().quit();
  logLine(yes(success) + ":" + std::to_string(resultCode));
  logLine(user.ToString());
}

// ---------------------------------------------------------------- PublisherStartup

void PublisherStartup::onCreate() {
  guarded("the publisher's start-up", [&] {
    OpeConfig = op::gameConfig();
    // The stored 1 is written only after both the agreement and the storage permission, so finding
    // it skips both questions. The logged text means "not the first time".
    if (preferences().getInt(AcceptAgreementKey, 0) == 1) {
      logLine("非首次");
    } else if (AgreementAsked& asked = world()->extension<AgreementAsked>(); !asked.waiting) {
      Ope = op::OperateCenter::GetInstance();
      Ope->gameProtocol(*OpeConfig, std::make_shared<GameProtocolResultListener>(world()->mainThread().poster()));
      // Set only after the request went out. If gameProtocol throws, the flag stays false and the
      // next start-up component can still ask.
      asked.waiting = true;
    }
    op::FixBlackScreenHelper::FixBlackScreen();
  });
}

void PublisherStartup::GameProtocolResultListener::OnResult(int code, const std::string& message) {
  // Any answer ends the wait, a refusal included, so this comes before the code is looked at. The
  // world may be gone by then, hence the test.
  if (World* world = World::current()) world->extension<AgreementAsked>().waiting = false;
  logLine(std::to_string(code) + " : " + message);
  // Only these two codes let the player go on. Any other quits with nothing saved, so the
  // agreement is asked again at the next start.
  if (code != 0 && code != 160001) {
    Application::global().quit();
    return;
  }
  bridge::PermissionService& permissions = bridge::PermissionService::current();
  if (permissions.hasPermission(kStoragePermission)) {
    // The permission is already there, so acceptance can be saved without another question.
    preferences().setInt(AcceptAgreementKey, 1);
    return;
  }
  logLine("请授予储存权限!");
  bridge::PermissionCallbacks callbacks;
  // From here on acceptance depends on the permission's answer. Only this callback saves it; the
  // two refusals below quit and leave the preference unset, so the next start begins again with
  // the agreement.
  callbacks.granted = [](const std::string& p) {
    logLine("Granted+" + p);
    preferences().setInt(AcceptAgreementKey, 1);
  };
  callbacks.denied = [](const std::string& p) {
    logLine("Denied+" + p);
    Application::global().quit();
  };
  callbacks.deniedAndDontAskAgain = [](const std::string& p) {
    logLine("OnDeniedAndDontAskAgain+" + p);
    Application::global().quit();
  };
  permissions.requestPermission(kStoragePermission, std::move(callbacks));
}

void PublisherStartup::onFrame() {
  // The key is tested first, so the menu check, which may claim the press, runs only on the frame
  // the key goes down.
  if (world()->input().getKeyDown(KeyCode::Escape) && backKeyAsksToQuit(*world())) CloseApp();
  // The button may not exist yet when this component is created, so it is looked up by name each
  // frame until it turns up.
  if (!hasBtnForum) {
    if (SceneObject* o = world()->find("BtnForum")) {
      if (Button* b = o->getComponent<Button>()) {
        // The button can outlive this component. The Ref lets the listener notice that and do
        // nothing, where a captured `this` would dangle.
        Ref<PublisherStartup> self(this);
        b->onClick.addListener([self] {
          if (self) self->DoForum();
        });
      }
      // Set even when the object has no Button, which ends the search; it also keeps the listener
      // from being added again on every frame.
      hasBtnForum = true;
    }
  }
}

// First half of opening a page: it only asks the SDK about the key. The listener, which carries
// the same key, performs the action when the answer comes.
void PublisherStartup::Action(const std::string& key) {
  guarded("a publisher page", [&] {
    op::OperateAction::Support(key, std::make_shared<OperateActionListener>(world()->mainThread().poster(), key));
  });
}

void PublisherStartup::OperateActionListener::OnResult(int, const std::string& message) {
  const int result = op::OperateAction::Perform(key_);
  logLine(std::to_string(result) + " : " + message);
}

void PublisherStartup::DoForum() { Action(publisherIds().forumKey); }
void PublisherStartup::DoOpenGameHub() { Action(publisherIds().gameHubKey); }
void PublisherStartup::DoOpenGameDetail() { Action(publisherIds().gameDetailKey); }
void PublisherStartup::DoShare() {
  guarded("share", [] { op::OperateCenter::GetInstance().Share(); });
}
void PublisherStartup::DoComment() {
  guarded("comment", [] { op::OperateCenter::GetInstance().Comment(); });
}
void PublisherStartup::DoCloudArchive() {
  std::string error;
  // A failed load is reported through the return value and the error text, not by an exception, so
  // this step needs no guard.
  if (!SceneManager::of(*world()).loadScene("CloudArchive", LoadMode::Single, &error))
    Log::global().error("the cloud archive sample cannot be opened: " + error);
}
void PublisherStartup::ExitApp() { Application::global().quit(); }
// Only asks: the game quits when the SDK answers OnQuitGame with true. ExitApp above quits without
// asking.
void PublisherStartup::CloseApp() {
  guarded("the quit question", [] {
    op::OperateCenter::GetInstance().ShouldQuitGame(std::make_shared<OnQuitGameListenerImpl>(mainThread()));
  });
}

// ---------------------------------------------------------------- OperateManager

OperateManager* OperateManager::Instance() {
  // Creates the manager on first use, which needs a current world. onCreate stores the same
  // component in `instance`, so it does not matter which of the two assignments runs first.
  if (!instance) {
    World* w = World::current();
    SceneObject* o = w->createObject("OperateSDKManager");
    instance = Ref<OperateManager>(o->addComponent<OperateManager>());
    w->keepAlive(o);
    logLine("Instance");
  }
  return instance.get();
}

void OperateManager::onCreate() {
  if (!instance) {
    instance = Ref<OperateManager>(this);
    // Only a root object is kept alive from here; a manager placed under a parent is left to that
    // parent.
    if (!object()->parent()) world()->keepAlive(object());
  } else if (instance.get() != this) {
    // A second manager removes its whole object, not just the component, and leaves `instance`
    // pointing at the first.
    world()->destroy(object());
  }
  // Either way the SDK is initialised (once more for a second manager).
  guarded("the operations SDK's start-up", [&] {
    Ope = op::OperateCenter::GetInstance();
    // The configuration is handed over before Init, which starts the SDK with the listener for its
    // account events.
    Ope->SetConfig(op::gameConfig());
    Ope->Init(std::make_shared<OnInitGlobalListenerImpl>(world()->mainThread().poster()));
    op::FixBlackScreenHelper::FixBlackScreen();
  });
}

void OperateManager::GetUserId(const op::User& user) {
  if (!user.exists()) return;
  std::string uid;
  // If the bridge fails here, uid stays empty and the next test returns. IsLoginFinish and UserId
  // therefore change together or not at all.
  guarded("the account's id", [&] { uid = user.GetUid(); });
  if (uid.empty()) return;
  // Goes through Instance because the listeners hold no manager; this creates one if none exists.
  OperateManager* m = Instance();
  m->IsLoginFinish = true;
  m->UserId = uid;
}

void OperateManager::OnInitGlobalListenerImpl::OnInitFinished(bool isLogin, op::User user) {
  logLine("OperateManager: OnInitFinished isLogin:" + yes(isLogin) + " user:" + user.ToString());
  if (isLogin) GetUserId(user);
}
void OperateManager::OnInitGlobalListenerImpl::OnUserAccountLogout(bool fromUserCenter) {
  logLine("OperateManager: OnUserAccountLogout fromUserCenter:" + yes(fromUserCenter));
}
void OperateManager::OnInitGlobalListenerImpl::OnSwitchUserAccountFinished(bool fromUserCenter, op::User user) {
  logLine("OperateManager: OnSwitchUserAccountFinished fromUserCenter:" + yes(fromUserCenter) + " user:" + user.ToString());
  // A switch to another account overwrites the stored id. A user that does not exist leaves the
  // earlier one in place.
  GetUserId(user);
}
void OperateManager::OnLoginFinishedListenerImpl::OnLoginFinished(bool success, int resultCode, op::User user) {
  logLine("OperateManager: OnLoginFinished success:" + yes(success) + " resultCode:" + std::to_string(resultCode) +
          " user:" + user.ToString());
  if (quitsLogin(resultCode)) Application::global().quit();
  // `success` is not tested here; a login that brought no user is stopped by the exists() test in
  // GetUserId.
  GetUserId(user);
}

void OperateManager::DoLogin() {
  guarded("log in", [&] { op::OperateCenter::GetInstance().Login(std::make_shared<OnLoginFinishedListenerImpl>(mainThread())); });
}
void OperateManager::DoSwitchAccount() {
  guarded("switch account", [&] {
    // The login listener is reused, so a switch is handled like a login: the same result codes
    // quit, and the new id is stored.
    op::OperateCenter::GetInstance().SwitchAccount(std::make_shared<OnLoginFinishedListenerImpl>(mainThread()));
  });
}
void OperateManager::DoSetServer() {
  guarded("set server", [] { op::OperateCenter::GetInstance().SetServer("1"); });
}
void OperateManager::DoLogout() {
  guarded("log out", [] { op::OperateCenter::GetInstance().Logout(); });
}
void OperateManager::DoLogUser() {
  guarded("the account", [] { logLine("user:" + op::OperateCenter::GetInstance().GetCurrentAccount().ToString()); });
}
void OperateManager::DoLogIsLogin() {
  guarded("the login state", [] { logLine("isLogin:" + yes(op::OperateCenter::GetInstance().IsLogin())); });
}
void OperateManager::DoLogVersion() {
  guarded("the SDK's version", [] { logLine("version:" + op::OperateCenter::GetVersion()); });
}

// ---------------------------------------------------------------- Login

void Login::onCreate() {
  guarded("the login", [&] {
    op::OperateCenter sdk = op::OperateCenter::GetInstance();
    // An account already logged in is only logged. Otherwise the login answers to
    // UserLoginListener, which does not store an id in OperateManager.
    if (sdk.IsLogin()) logLine(sdk.GetCurrentAccount().ToString());
    else sdk.Login(std::make_shared<UserLoginListener>(world()->mainThread().poster()));
  });
}

// ---------------------------------------------------------------- the new-game gate

void CoreController::NewGame() {
  // A bridge failure anywhere in here leaves the player where they are: the line is logged and no
  // level menu opens.
  guarded("the new-game gate", [&] {
    op::OperateCenter sdk = op::OperateCenter::GetInstance();
    logLine("privacy");
    if (sdk.IsLogin()) {
      logLine(sdk.GetCurrentAccount().ToString());
      // A missing toggle counts as not ticked. The routine then finds no rect and ends without
      // shaking anything.
      if (privacyPolicyToggle && privacyPolicyToggle->isOn) LevelMenu();
      else startRoutine(ShakePrivacyPolicy());
      return;
    }
    // The listener does not resume the new game, so after logging in the player has to press the
    // button again.
    sdk.Login(std::make_shared<UserLoginListener>(world()->mainThread().poster()));
  });
}

Routine CoreController::ShakePrivacyPolicy() {
  RectTransform* rect = privacyPolicyToggle ? privacyPolicyToggle->object()->getComponent<RectTransform>() : nullptr;
  if (!rect || accessibility::reducedMotion()) co_return;  // reduced motion: no shaking
  static std::mt19937 random{std::random_device{}()};
  // Both ends included.
  std::uniform_real_distribution<float> offset(-shakeAmount, std::nextafter(shakeAmount, shakeAmount + 1));
  const Vec2 p = rect->anchoredPosition;
  float t = 0;
  while (t < shakeDuration) {
    // Each offset is added to the starting position and not to the last one, so the toggle cannot
    // drift; x stays as it was.
    rect->anchoredPosition = {p.x, p.y + offset(random)};
    // Time is added before the wait. With a duration of 0.05 and frames of 0.02, the toggle moves
    // at t = 0, 0.02 and 0.04, and the loop ends at 0.06.
    t += float(world()->time().deltaTime);
    co_await NextFrame();
  }
  // Puts the toggle back exactly, since the last random offset is still applied when the loop
  // ends.
  rect->anchoredPosition = p;
}

void registerAccountGate(Registry& registry) {
  // The registered names are separate strings, so renaming a C++ method does not change them.
  // CloseApp and ExitApp are not registered here; onFrame calls CloseApp directly.
  registry.component<PublisherStartup>("PublisherStartup")
      .method("DoForum", &PublisherStartup::DoForum)
      .method("DoOpenGameHub", &PublisherStartup::DoOpenGameHub)
      .method("DoOpenGameDetail", &PublisherStartup::DoOpenGameDetail)
      .method("DoShare", &PublisherStartup::DoShare)
      .method("DoComment", &PublisherStartup::DoComment)
      .method("DoCloudArchive", &PublisherStartup::DoCloudArchive);
  registry.component<OperateManager>("OperateManager")
      .method("DoLogin", &OperateManager::DoLogin)
      .method("DoSwitchAccount", &OperateManager::DoSwitchAccount)
      .method("DoSetServer", &OperateManager::DoSetServer)
      .method("DoLogout", &OperateManager::DoLogout)
      .method("DoLogUser", &OperateManager::DoLogUser)
      .method("DoLogIsLogin", &OperateManager::DoLogIsLogin)
      .method("DoLogVersion", &OperateManager::DoLogVersion);
  registry.component<Login>("Login");
}

}  // namespace qp::game
