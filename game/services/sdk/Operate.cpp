/*
 * Wraps the SDK's Java classes for accounts, configuration, payment and support, plus a few
 * Android helpers. Simple queries call Java directly on the caller's thread, while OperateCenter's
 * actions that involve a screen or the session are posted to the interface thread through post or
 * postWithActivity. Their answers come back through listener proxies, which match the Java method
 * name and convert the arguments. OperateAction::Perform is the exception: it posts its step and
 * then blocks until the answer is there. The wrappers keep Java references, not copies of the Java
 * state.
 */
#include "game/services/sdk/Operate.h"

#include <semaphore>

#include "engine/appsupport/Log.h"
#include "game/services/PublisherIds.h"

namespace qp::game::cn::dazad::operate {

using bridge::BridgeError;
using bridge::JavaArgs;
using bridge::JavaBridge;
using bridge::JavaValue;

namespace {
// A null user becomes a User without a Java object, which ToString prints as "null".
User userOf(const JavaValue& v) { return User(v.isObject() ? v.asObject() : bridge::JavaObject()); }
std::string text(const JavaValue& v) { return v.isNull() ? std::string() : v.asString(); }

// A Java failure inside a step on the interface thread is not reported back to the caller;
// it goes to the log.
void onInterfaceThread(std::function<void(JavaBridge)> step) {
  JavaBridge java = JavaBridge::current();
  java.runOnInterfaceThread([java, step] { step(java); });
}
}  // namespace

// ---- User

std::string User::GetUid() const { return JavaBridge::current().call(JavaObject, "getUid").asString(); }
std::string User::GetName() const { return JavaBridge::current().call(JavaObject, "getName").asString(); }
std::string User::GetNick() const { return JavaBridge::current().call(JavaObject, "getNick").asString(); }
std::string User::GetState() const { return JavaBridge::current().call(JavaObject, "getState").asString(); }
// Leaves the state out on purpose, so the text can be logged without it: uid 17, name demo and
// nick Demo give "17 demo Demo <state withheld>".
std::string User::ToString() const {
  if (!JavaObject) return "null";
  return GetUid() + " " + GetName() + " " + GetNick() + " <state withheld>";
}

// ---- configuration

OperateConfig::Builder::Builder()
    : JavaObejct(JavaBridge::current().newObject("cn.dazad.operate.OperateConfig$Builder", {EngineAndroid::GetEngineActivity()})) {}

// Each setter passes its value straight to the Java builder and returns this wrapper for chaining;
// nothing is kept on the C++ side.
OperateConfig::Builder& OperateConfig::Builder::SetGameKey(const std::string& k) {
  JavaBridge::current().call(JavaObejct, "setGameKey", {k});
  return *this;
}
OperateConfig::Builder& OperateConfig::Builder::SetDebugEnabled(bool b) {
  JavaBridge::current().call(JavaObejct, "setDebugEnabled", {b});
  return *this;
}
OperateConfig::Builder& OperateConfig::Builder::SetOrientation(int o) {
  JavaBridge::current().call(JavaObejct, "setOrientation", {o});
  return *this;
}
OperateConfig::Builder& OperateConfig::Builder::CompatNotch(bool b) {
  JavaBridge::current().call(JavaObejct, "compatNotch", {b});
  return *this;
}
OperateConfig::Builder& OperateConfig::Builder::SetPopLogoStyle(PopLogoStyle s) {
  // The enum's numeric value picks the name, so this table must keep the order of the enum's
  // values, and a new value needs a new entry. The name is then read as a static field, which is
  // how Java exposes enum constants.
  static const char* names[] = {"POPLOGOSTYLE_ONE", "POPLOGOSTYLE_TWO", "POPLOGOSTYLE_THREE", "POPLOGOSTYLE_FOUR"};
  JavaBridge java = JavaBridge::current();
  java.call(JavaObejct, "setPopLogoStyle", {java.staticField("cn.dazad.operate.OperateConfig$PopLogoStyle", names[int(s)])});
  return *this;
}
OperateConfig::Builder& OperateConfig::Builder::SetPopWinPosition(PopWinPosition p) {
  // Indexed by the enum's value like the table above, so the two orders must stay the same.
  static const char* names[] = {"POS_LEFT", "POS_BOTTOM", "POS_RIGHT", "POS_TOP"};
  JavaBridge java = JavaBridge::current();
  java.call(JavaObejct, "setPopWinPosition", {java.staticField("cn.dazad.operate.OperateConfig$PopWinPosition", names[int(p)])});
  return *this;
}
OperateConfig OperateConfig::Builder::Build() { return OperateConfig(JavaBridge::current().call(JavaObejct, "build").asObject()); }

// Reads the game key at the time of the call, so the publisher's identifiers have to be set
// beforehand.
OperateConfig gameConfig() {
  return OperateConfig::Builder()
      .SetGameKey(publisherIds().gameKey)
      .SetDebugEnabled(false)
      .SetOrientation(0)
      .SetPopLogoStyle(OperateConfig::PopLogoStyle::POPLOGOSTYLE_ONE)
      .SetPopWinPosition(OperateConfig::PopWinPosition::POS_TOP)
      .CompatNotch(true)
      .Build();
}

// ---- listener proxies

OpeResultListener::OpeResultListener(MainThreadQueue::Poster post)
    : MainThreadProxy("cn.dazad.operate.OpeResultListener", std::move(post)) {}
void OpeResultListener::onCall(const std::string& method, const JavaArgs& a) {
  // A null message arrives as an empty text. Other method names are ignored, here and in the
  // listeners below.
  if (method == "onResult") OnResult(a.at(0).asInt(), text(a.at(1)));
}

OperateCenter::OnInitGlobalListener::OnInitGlobalListener(MainThreadQueue::Poster post)
    : MainThreadProxy("cn.dazad.operate.OperateCenter$OnInitGlobalListener", std::move(post)) {}
void OperateCenter::OnInitGlobalListener::onCall(const std::string& method, const JavaArgs& a) {
  if (method == "onInitFinished") OnInitFinished(a.at(0).asBool(), userOf(a.at(1)));
  else if (method == "onUserAccountLogout") OnUserAccountLogout(a.at(0).asBool());
  else if (method == "onSwitchUserAccountFinished") OnSwitchUserAccountFinished(a.at(0).asBool(), userOf(a.at(1)));
}

OperateCenter::OnLoginFinishedListener::OnLoginFinishedListener(MainThreadQueue::Poster post)
    : MainThreadProxy("cn.dazad.operate.OperateCenter$OnLoginFinishedListener", std::move(post)) {}
void OperateCenter::OnLoginFinishedListener::onCall(const std::string& method, const JavaArgs& a) {
  if (method == "onLoginFinished") OnLoginFinished(a.at(0).asBool(), a.at(1).asInt(), userOf(a.at(2)));
}

OperateCenter::OnQuitGameListener::OnQuitGameListener(MainThreadQueue::Poster post)
    : MainThreadProxy("cn.dazad.operate.OperateCenter$OnQuitGameListener", std::move(post)) {}
void OperateCenter::OnQuitGameListener::onCall(const std::string& method, const JavaArgs& a) {
  if (method == "onQuitGame") OnQuitGame(a.at(0).asBool());
}

OperateCenter::OnRechargeFinishedListener::OnRechargeFinishedListener(MainThreadQueue::Poster post)
    : MainThreadProxy("cn.dazad.operate.OperateCenter$OnRechargeFinishedListener", std::move(post)) {}
void OperateCenter::OnRechargeFinishedListener::onCall(const std::string& method, const JavaArgs& a) {
  if (method == "onRechargeFinished") OnRechargeFinished(a.at(0).asBool(), a.at(1).asInt(), text(a.at(2)));
}

// ---- OperateCenter

OperateCenter OperateCenter::GetInstance() {
  return OperateCenter(JavaBridge::current().callStatic(OPERATE_CENTER_JAVA_CLASS_NAME, "getInstance").asObject());
}

std::string OperateCenter::GetVersion() {
  return JavaBridge::current().callStatic(OPERATE_CENTER_JAVA_CLASS_NAME, "getVersion").asString();
}

void OperateCenter::SetConfig(const OperateConfig& c) { JavaBridge::current().call(JavaObject, "setConfig", {c.GetJavaObject()}); }
User OperateCenter::GetCurrentAccount() { return userOf(JavaBridge::current().call(JavaObject, "getCurrentAccount")); }
// Answers at once on the caller's thread, whereas Login and Logout are posted. Asked right after
// one of those, it may still give the earlier state.
bool OperateCenter::IsLogin() { return JavaBridge::current().call(JavaObject, "isLogin").asBool(); }

void OperateCenter::post(const std::string& method, JavaArgs args) {
  // Copies the Java reference instead of capturing this: the wrapper is often a temporary from
  // GetInstance and may be gone when the step runs.
  bridge::JavaObject target = JavaObject;
  onInterfaceThread([target, method, args](JavaBridge java) { java.call(target, method, args); });
}

void OperateCenter::postWithActivity(const std::string& method, JavaArgs args) {
  bridge::JavaObject target = JavaObject;
  onInterfaceThread([target, method, args](JavaBridge java) {
    // The activity is fetched when the step runs, not when it is posted, and goes in front of the
    // other arguments. Recharge(5, "m1", "gem", l) thus becomes recharge(activity, 5, "m1", "gem",
    // listener) in Java.
    JavaArgs all{EngineAndroid::GetEngineActivity()};
    all.insert(all.end(), args.begin(), args.end());
    java.call(target, method, all);
  });
}

void OperateCenter::gameProtocol(const OperateConfig& c, std::shared_ptr<OpeResultListener> l) {
  // The listener is wrapped here, on the caller's thread, before anything is posted. The methods
  // below that take a listener do the same.
  postWithActivity("gameProtocol", {c.GetJavaObject(), JavaBridge::current().implement(std::move(l))});
}
void OperateCenter::Init(std::shared_ptr<OnInitGlobalListener> l) {
  postWithActivity("init", {JavaBridge::current().implement(std::move(l))});
}
void OperateCenter::Login(std::shared_ptr<OnLoginFinishedListener> l) {
  postWithActivity("login", {JavaBridge::current().implement(std::move(l))});
}
void OperateCenter::SwitchAccount(std::shared_ptr<OnLoginFinishedListener> l) {
  postWithActivity("switchAccount", {JavaBridge::current().implement(std::move(l))});
}
void OperateCenter::SetServer(const std::string& id) { post("setServer", {id}); }
void OperateCenter::Logout() { post("logout", {}); }
void OperateCenter::ShouldQuitGame(std::shared_ptr<OnQuitGameListener> l) {
  postWithActivity("shouldQuitGame", {JavaBridge::current().implement(std::move(l))});
}
void OperateCenter::Share() { postWithActivity("share", {}); }
void OperateCenter::Comment() { postWithActivity("comment", {}); }
void OperateCenter::Recharge(int money, const std::string& mark, const std::string& commodity,
                             std::shared_ptr<OnRechargeFinishedListener> l) {
  postWithActivity("recharge", {money, mark, commodity, JavaBridge::current().implement(std::move(l))});
}

// ---- OperateAction

void OperateAction::Support(const std::string& key, std::shared_ptr<OpeResultListener> listener) {
  // Wrapped before posting, so the step carries a finished Java object rather than the C++
  // listener.
  bridge::JavaObject l = JavaBridge::current().implement(std::move(listener));
  onInterfaceThread([key, l](JavaBridge java) { java.callStatic(kClass, "support", {key, l}); });
}

// Turns a posted call into a blocking one. The caller sleeps until the interface thread has run
// the step, so that thread must not itself be waiting for the caller, or neither would go on. A
// bridge failure, whether in posting or in the call, is logged and gives 37.
int OperateAction::Perform(const std::string& key) {
  struct Answer {
    std::binary_semaphore done{0};
    int result = 37;
  };
  // Shared with the step, so the semaphore and the result live until both sides are done with
  // them.
  auto answer = std::make_shared<Answer>();
  try {
    JavaBridge java = JavaBridge::current();
    // On the interface thread already, the step runs inside this call and has released.
    java.runOnInterfaceThread([java, key, answer] {
      try {
        answer->result = java.callStatic(kClass, "perform", {key}).asInt();
      } catch (const BridgeError& e) {
        Log::global().error(std::string("OperateAction.perform: ") + e.what());
        answer->result = 37;
      }
      // Comes after the catch, so a bridge error in the call still wakes the waiting thread. The
      // result is written before the release, which makes it visible after acquire.
      answer->done.release();
    });
  } catch (const BridgeError& e) {
    // Posting itself failed, so nothing would release the semaphore; returning here avoids the
    // wait.
    Log::global().error(std::string("OperateAction.perform: ") + e.what());
    return 37;
  }
  answer->done.acquire();
  return answer->result;
}

// ---- EngineAndroid

bridge::JavaObject EngineAndroid::GetEngineActivity() { return JavaBridge::current().currentActivity(); }

void EngineAndroid::RunOnUiThread(std::function<void()> step) { JavaBridge::current().runOnInterfaceThread(std::move(step)); }

void EngineAndroid::Toast(const std::string& msg) {
  // Android's Toast needs a thread with a looper, which the interface thread has, so both calls
  // are made there.
  onInterfaceThread([msg](JavaBridge java) {
    bridge::JavaObject toast = java.callStatic("android.widget.Toast", "makeText", {GetEngineActivity(), msg, 0}).asObject();
    java.call(toast, "show");
  });
}

bridge::JavaObject EngineAndroid::GetApplication() {
  return JavaBridge::current().call(GetEngineActivity(), "getApplication").asObject();
}

// ---- FixBlackScreenHelper

namespace {
// Acts on the Java side only (no game state), on the thread the system calls it from.
class FixBlackScreenActivityLifecycleCallbacks : public bridge::JavaProxy {
 public:
  FixBlackScreenActivityLifecycleCallbacks() : JavaProxy("android.app.Application$ActivityLifecycleCallbacks") {}
  JavaValue invoke(const std::string& method, const JavaArgs& args) override {
    // The interface reports the other lifecycle events through this same method; they need no
    // reaction, and an empty value suits their void results.
    if (method != "onActivityStarted") return {};
    JavaBridge java = JavaBridge::current();
    bridge::JavaObject started = args.at(0).asObject();
    bridge::JavaObject engine = EngineAndroid::GetEngineActivity();
    // The callbacks cover every activity of the application, so others are filtered out. Java's
    // equals compares the objects themselves, since two bridge references may stand for one
    // activity.
    if (!started || !java.call(started, "equals", {engine}).asBool()) return {};
    bridge::JavaObject player = java.field(engine, "player").asObject();
    // Resumes the player and then tells it that its window has the focus, each time the engine's
    // activity is started.
    java.call(player, "resume");
    java.call(player, "windowFocusChanged", {true});
    return {};
  }
};
}  // namespace

void FixBlackScreenHelper::FixBlackScreen() {
  // The exchange sets the mark and reads the old one in a single step, so the callbacks are
  // registered once even if two threads arrive together.
  if (Executed.exchange(1) == 1) return;
  JavaBridge java = JavaBridge::current();
  java.call(EngineAndroid::GetApplication(), "registerActivityLifecycleCallbacks",
            {java.implement(std::make_shared<FixBlackScreenActivityLifecycleCallbacks>())});
}

}  // namespace qp::game::cn::dazad::operate
