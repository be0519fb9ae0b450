// The operations SDK's stand-in: the game agreement, a local publisher account (log in, switch,
// log out), the quit question and the publisher's pages. Screens and their settings:
//   "agreement"  ask | agree (result 0) | refuse (result 1) | a number (that result)
//   "login"      ask | log in | cancel | a number (a failed login with that result code)
//   "quit"       ask | quit | stay
// "account" names the local account (default "Player"); it is kept in <folder>/account.txt so
// that it stays logged in across runs. "signed-in" = "yes" starts with that account logged in
// when none is kept (a returning player, for tests and demos). Every change of the logged-in
// account is told to the cloud archives' stand-in. Pages open through the screen host's openUrl, at the
// address in "page.<key>" (default https://quietpaws.example/pages/<key>).
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/bridge/inprocess/StandInSdks.h"

namespace qp::bridge {

namespace {

// The values are captured by copy and have no setters, so a user never changes: a login makes a
// new one, and a handle already given out keeps its old session.
class User : public InProcessObject {
 public:
  User(std::string uid, std::string name, std::string state) : InProcessObject("cn.dazad.operate.User") {
    method("getUid", 0, [uid](const JavaArgs&) { return JavaValue(uid); });
    method("getName", 0, [name](const JavaArgs&) { return JavaValue(name); });
    method("getNick", 0, [name](const JavaArgs&) { return JavaValue(name); });
    method("getState", 0, [state](const JavaArgs&) { return JavaValue(state); });
  }
};

// The registered toString gives the constant's name, since call() looks at registered methods
// before its built-in class@address text.
class EnumConstant : public InProcessObject {
 public:
  EnumConstant(const std::string& cls, std::string name, int ordinal) : InProcessObject(cls) {
    method("name", 0, [name](const JavaArgs&) { return JavaValue(name); });
    method("ordinal", 0, [ordinal](const JavaArgs&) { return JavaValue(ordinal); });
    method("toString", 0, [name](const JavaArgs&) { return JavaValue(name); });
  }
};

// Takes a copy of the builder's values as fields, so later setter calls do not change a finished
// configuration.
class Config : public InProcessObject {
 public:
  explicit Config(const std::map<std::string, JavaValue>& values) : InProcessObject("cn.dazad.operate.OperateConfig") {
    for (const auto& [k, v] : values) setField(k, v);
  }
};

class Builder : public InProcessObject {
 public:
  Builder() : InProcessObject("cn.dazad.operate.OperateConfig$Builder") {
    setter("setGameKey", "gameKey", [](const JavaValue& v) { return JavaValue(v.asString()); });
    setter("setDebugEnabled", "debugEnabled", [](const JavaValue& v) { return JavaValue(v.asBool()); });
    setter("setOrientation", "orientation", [](const JavaValue& v) { return JavaValue(v.asInt()); });
    setter("compatNotch", "compatNotch", [](const JavaValue& v) { return JavaValue(v.asBool()); });
    setter("setPopLogoStyle", "popLogoStyle", [](const JavaValue& v) { return JavaValue(v.asObject()); });
    setter("setPopWinPosition", "popWinPosition", [](const JavaValue& v) { return JavaValue(v.asObject()); });
    // The function is stored in the object itself, so it captures plain this; a captured shared
    // pointer would keep the builder alive for good.
    method("build", 0, [this](const JavaArgs&) {
      std::lock_guard lock(m_);
      return JavaValue(wrap(std::make_shared<Config>(values_)));
    });
  }

 private:
  // The check runs before the map is touched, so a wrong kind throws and leaves the earlier value.
  // Returning the same builder lets calls be chained. The key is kept as a bare pointer, so it
  // must be a string literal.
  void setter(const char* name, const char* key, std::function<JavaValue(const JavaValue&)> check) {
    method(name, 1, [this, key, check](const JavaArgs& a) {
      JavaValue v = check(a[0]);
      std::lock_guard lock(m_);
      values_[key] = v;
      return JavaValue(wrap(shared_from_this()));
    });
  }
  std::mutex m_;
  std::map<std::string, JavaValue> values_;
};

// The account and the listeners the SDK keeps for the rest of the process.
struct Accounts {
  // Guards the members below. It is released before listeners are called, because a listener may
  // call back into a method that takes it.
  std::mutex m;
  JavaObject user;          // null: logged out
  JavaObject initListener;  // told of logouts and switches
  JavaObject config;
  std::string server;

  // An empty path means no folder is set; the account then lives in memory only.
  static std::string file(StandInPlatform& p) {
    const std::string folder = p.setting("folder", "");
    return folder.empty() ? std::string() : folder + "/account.txt";
  }
  // The uid depends on the name alone, so it is the same in later runs, while the state is new for
  // each login. "Player 2" gives the uid "local-player-2".
  static JavaObject makeUser(const std::string& name) {
    static std::atomic<unsigned> sessions{0};
    std::random_device rd;
    // The counter keeps the states of one run different even if the random device repeats a
    // number.
    const std::string state = "session-" + std::to_string(rd()) + "-" + std::to_string(++sessions);
    std::string uid = "local-";
    for (char c : name) uid += (std::isalnum(static_cast<unsigned char>(c)) ? char(std::tolower(c)) : '-');
    return wrap(std::make_shared<User>(uid, name, state));
  }
  // A kept account wins over "signed-in"; a missing file or an empty first line counts as none. No
  // lock is taken, since this runs before the center that shares the account exists.
  void restore(StandInPlatform& p) {
    const std::string f = file(p);
    std::string name;
    if (!f.empty()) {
      std::ifstream in(f);
      if (in && std::getline(in, name) && !name.empty()) {
        user = makeUser(name);
        return;
      }
    }
    if (p.setting("signed-in", "no") != "yes") return;
    name = p.setting("account", "Player");
    user = makeUser(name);
    // Kept at once, so the next run finds the account in the file whatever "signed-in" says then.
    store(p, name);
  }
  // Logged out reads as an empty text, which never equals a made uid, as those begin with
  // "local-".
  static std::string uidOf(const JavaObject& u) { return u ? callObject(u, "getUid").asString() : std::string(); }
  // An empty name means logged out and removes the file. Errors are not reported: the account in
  // memory holds for this run either way.
  void store(StandInPlatform& p, const std::string& name) {
    const std::string f = file(p);
    if (f.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(f).parent_path(), ec);
    const std::string tmp = f + ".tmp";
    {
      // The block closes the stream before the file is renamed or removed.
      std::ofstream out(tmp, std::ios::trunc);
      out << name << '\n';
    }
    if (name.empty()) std::filesystem::remove(f, ec);
    else std::filesystem::rename(tmp, f, ec);
    // After a logout the temporary file is still there and goes here; after a successful rename
    // there is nothing left to remove, and the error code absorbs that.
    std::filesystem::remove(tmp, ec);
  }
};

// The whole text must be a number: "12" gives 12, "12x" gives the fallback because only two of its
// three characters were used, and "cancel" gives it because std::stoi throws.
int codeOf(const std::string& choice, int fallback) {
  try {
    std::size_t used = 0;
    int v = std::stoi(choice, &used);
    return used == choice.size() ? v : fallback;
  } catch (const std::exception&) {
    return fallback;
  }
}

// The methods read the arguments they use on the caller's thread, and listeners get their answers
// on the SDK's thread, either from a posted step or from a question given that thread. The account
// state is shared with the class definition, which restores it before this object is made.
class OperateCenter : public InProcessObject {
 public:
  OperateCenter(std::shared_ptr<StandInSdkState> s, std::shared_ptr<Accounts> acc)
      : InProcessObject("cn.dazad.operate.OperateCenter") {
    WorkerThread& sdk = s->operateThread;
    StandInPlatform& p = *s->platform;
    method("setConfig", 1, [acc](const JavaArgs& a) {
      std::lock_guard lock(acc->m);
      acc->config = a[0].asObject();
      return JavaValue();
    });
    method("gameProtocol", 3, [&p, &sdk](const JavaArgs& a) {
      JavaObject listener = a[2].asObject();
      p.ask("agreement", "Game agreement",
            "Quiet Paws stores your progress on this computer. Agree to the game's terms to play.",
            {"agree", "refuse"}, 0, sdk, [listener](const std::string& choice) {
              // "agree" gives 0, "refuse" falls back to 1, and a number set for the screen passes
              // through, so "3" gives 3. The text says agreed for 0 alone.
              const int code = choice == "agree" ? 0 : codeOf(choice, 1);
              callObject(listener, "onResult", {code, code == 0 ? "agreed" : "refused"});
            });
      return JavaValue();
    });
    method("init", 2, [acc, &sdk](const JavaArgs& a) {
      JavaObject listener = a[1].asObject();
      JavaObject user;
      {
        // The listener is stored and the user read in one step. The listener hears of the account
        // as it was at this call, even if a login ends before the posted step runs.
        std::lock_guard lock(acc->m);
        acc->initListener = listener;
        user = acc->user;
      }
      sdk.post([listener, user] { callObject(listener, "onInitFinished", {bool(user), user}); });
      return JavaValue();
    });
    // Shared by login and switchAccount. Switching changes the title, may change the offered name,
    // and also tells the init listener at the end.
    auto login = [s, acc, &p, &sdk](JavaObject listener, bool switching) {
      std::string name = p.setting("account", "Player");
      {
        std::lock_guard lock(acc->m);
        // A switch has to lead to another account: with "Player" logged in it offers "Player 2",
        // and with "Player 2" logged in it offers "Player" again.
        if (switching && acc->user && callObject(acc->user, "getName").asString() == name) name += " 2";
      }
      p.ask("login", switching ? "Switch account" : "Publisher account",
            "Log in with the local account \"" + name + "\" on this computer.", {"log in", "cancel"}, 0, sdk,
            [s, acc, &p, listener, name, switching](const std::string& choice) {
              // Anything but "log in" is a failed login with a null user: "cancel" gives code 1
              // and a setting of "7" gives code 7.
              if (choice != "log in") {
                callObject(listener, "onLoginFinished", {false, codeOf(choice, 1), JavaValue()});
                return;
              }
              JavaObject user = Accounts::makeUser(name), init, before;
              {
                // Reading the old user and setting the new one under one lock makes sure that
                // before is exactly the user being replaced.
                std::lock_guard lock(acc->m);
                before = acc->user;
                acc->user = user;
                init = acc->initListener;
              }
              // The account is set and stored before a listener runs, so a listener that asks for
              // the current account gets the new user.
              acc->store(p, name);
              callObject(listener, "onLoginFinished", {true, 0, user});
              if (switching && init) callObject(init, "onSwitchUserAccountFinished", {false, user});
              // The uids are compared because makeUser returns a new object each time. Logging in
              // again under the same name is a new session but not a change of account, so the
              // cloud side is not told.
              if (Accounts::uidOf(before) != Accounts::uidOf(user)) s->accountChanged(before, user);
            });
    };
    method("login", 2, [login](const JavaArgs& a) {
      a[0].asObject();
      login(a[1].asObject(), false);
      return JavaValue();
    });
    method("switchAccount", 2, [login](const JavaArgs& a) {
      a[0].asObject();
      login(a[1].asObject(), true);
      return JavaValue();
    });
    // The account is gone as soon as this returns, so isLogin answers false at once; the listeners
    // hear of it later on the SDK's thread.
    method("logout", 0, [s, acc, &p, &sdk](const JavaArgs&) {
      JavaObject init, before;
      {
        std::lock_guard lock(acc->m);
        before = acc->user;
        acc->user = {};
        init = acc->initListener;
      }
      // The empty name removes the account file, so the logout lasts into the next run unless
      // "signed-in" is "yes".
      acc->store(p, "");
      sdk.post([s, init, before] {
        // The init listener is told even when nobody was logged in; the cloud side only when an
        // account was really left.
        if (init) callObject(init, "onUserAccountLogout", {false});
        if (before) s->accountChanged(before, JavaObject());
      });
      return JavaValue();
    });
    method("setServer", 1, [acc](const JavaArgs& a) {
      std::lock_guard lock(acc->m);
      acc->server = a[0].asString();
      return JavaValue();
    });
    method("shouldQuitGame", 2, [&p, &sdk](const JavaArgs& a) {
      JavaObject listener = a[1].asObject();
      // Only the choice "quit" answers true, so another answer keeps the game running.
      p.ask("quit", "Quit Quiet Paws?", "", {"stay", "quit"}, 0, sdk,
            [listener](const std::string& choice) { callObject(listener, "onQuitGame", {choice == "quit"}); });
      return JavaValue();
    });
    // The captured pointer refers to a string literal, so it stays valid after the loop.
    for (const char* page : {"share", "comment"})
      method(page, 1, [&p, page](const JavaArgs&) {
        p.openPage(page);
        return JavaValue();
      });
    method("getCurrentAccount", 0, [acc](const JavaArgs&) {
      std::lock_guard lock(acc->m);
      return JavaValue(acc->user);
    });
    method("isLogin", 0, [acc](const JavaArgs&) {
      std::lock_guard lock(acc->m);
      return JavaValue(bool(acc->user));
    });
    // Payments fail with code 1, and the answer comes on the SDK's thread like that of a real
    // request. Of the five arguments only the listener is read.
    method("recharge", 5, [&sdk](const JavaArgs& a) {
      JavaObject listener = a[4].asObject();
      sdk.post([listener] { callObject(listener, "onRechargeFinished", {false, 1, "no payments in the stand-in"}); });
      return JavaValue();
    });
  }
};

}  // namespace

void defineOperateStandIn(InProcessBackend& backend, std::shared_ptr<StandInSdkState> s) {
  auto accounts = std::make_shared<Accounts>();
  // std::function needs a copyable closure and a once_flag cannot be copied, so it sits behind a
  // shared pointer; copies of the closure then share one flag and one instance.
  auto center = std::make_shared<std::once_flag>();
  auto instance = std::make_shared<JavaObject>();
  backend.define("cn.dazad.operate.OperateCenter",
                 InProcessClass()
                     .staticMethod("getInstance", 0,
                                   [s, accounts, center, instance](const JavaArgs&) {
                                     // The first call restores the account and makes the center,
                                     // so the settings must be in place by then. Other threads
                                     // wait here until it is done, and if it throws, the next call
                                     // tries again.
                                     std::call_once(*center, [&] {
                                       accounts->restore(*s->platform);
                                       *instance = wrap(std::make_shared<OperateCenter>(s, accounts));
                                     });
                                     return JavaValue(*instance);
                                   })
                     .staticMethod("getVersion", 0, [](const JavaArgs&) { return JavaValue("stand-in 1.0"); }));
  backend.define("cn.dazad.operate.OperateConfig$Builder", InProcessClass().constructor([](const JavaArgs& a) {
    requireArgs(a, 1, "new OperateConfig$Builder");
    // Checks only that the argument is an object or null; another kind throws.
    a[0].asObject();
    return std::make_shared<Builder>();
  }));
  auto enumClass = [&backend](const std::string& cls, std::vector<std::string> names) {
    InProcessClass c;
    // The position in the list becomes the ordinal, so the order of the names matters: POS_LEFT is
    // 0 and POS_BOTTOM is 1.
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Made once and captured, so repeated reads give the same object and equals, which compares
      // identity, holds between them.
      JavaObject constant = wrap(std::make_shared<EnumConstant>(cls, names[i], int(i)));
      c.staticField(names[i], [constant] { return JavaValue(constant); });
    }
    backend.define(cls, std::move(c));
  };
  enumClass("cn.dazad.operate.OperateConfig$PopLogoStyle",
            {"POPLOGOSTYLE_ONE", "POPLOGOSTYLE_TWO", "POPLOGOSTYLE_THREE", "POPLOGOSTYLE_FOUR"});
  enumClass("cn.dazad.operate.OperateConfig$PopWinPosition", {"POS_LEFT", "POS_BOTTOM", "POS_RIGHT", "POS_TOP"});
  backend.define("cn.dazad.operate.OperateAction",
                 InProcessClass()
                     .staticMethod("support", 2,
                                   [s](const JavaArgs& a) {
                                     const std::string key = a[0].asString();
                                     JavaObject listener = a[1].asObject();
                                     // Only answers whether there is a page for the key and opens
                                     // nothing; perform below opens it.
                                     s->operateThread.post([key, listener] {
                                       if (key.empty()) callObject(listener, "onResult", {2, "no page without a key"});
                                       else callObject(listener, "onResult", {0, "the page " + key + " is available"});
                                     });
                                     return JavaValue();
                                   })
                     .staticMethod("perform", 1, [s](const JavaArgs& a) {
                       const std::string key = a[0].asString();
                       // The same code as support gives for an empty key, but returned directly,
                       // and no page is opened.
                       if (key.empty()) return JavaValue(2);
                       s->platform->openPage(key);
                       return JavaValue(0);
                     }));
}

}  // namespace qp::bridge
