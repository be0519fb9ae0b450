#pragma once
// The operations SDK's wrappers, named like its Java classes (cn.dazad.operate): the operations
// centre, its configuration and builder, the account, the listener proxies, the page actions,
// the Android access class and the start-up fix of the game's view.
//
// Calls marked "interface thread" post to the Android interface thread and return at once; the
// SDK's answers arrive as listener calls, which the proxies hand to the main thread: the
// game's handlers (the abstract operations) always run there.
#include <atomic>
#include <memory>
#include <string>

#include "engine/bridge/JavaBridge.h"
#include "engine/core/MainThreadQueue.h"

namespace qp::game::cn::dazad::operate {

class User {
 public:
  explicit User(bridge::JavaObject o = {}) : JavaObject(std::move(o)) {}
  std::string GetUid() const;
  std::string GetName() const;
  std::string GetNick() const;
  // May be a session token: never written to a log.
  std::string GetState() const;
  // uid, name and nick joined by spaces; the state is withheld, since this is what logs show.
  std::string ToString() const;
  bool exists() const { return bool(JavaObject); }

  bridge::JavaObject JavaObject;
};

class OperateConfig {
 public:
  enum class PopLogoStyle { POPLOGOSTYLE_ONE, POPLOGOSTYLE_TWO, POPLOGOSTYLE_THREE, POPLOGOSTYLE_FOUR };
  enum class PopWinPosition { POS_LEFT, POS_BOTTOM, POS_RIGHT, POS_TOP };

  class Builder {
   public:
    Builder();  // new OperateConfig$Builder(activity)
    Builder& SetGameKey(const std::string& gameKey);
    Builder& SetDebugEnabled(bool enabled);
    Builder& SetOrientation(int orientation);
    Builder& CompatNotch(bool b);
    Builder& SetPopLogoStyle(PopLogoStyle style);
    Builder& SetPopWinPosition(PopWinPosition position);
    OperateConfig Build();
    bridge::JavaObject JavaObejct;
  };

  explicit OperateConfig(bridge::JavaObject o = {}) : JavaObejct(std::move(o)) {}
  bridge::JavaObject GetJavaObject() const { return JavaObejct; }
  bridge::JavaObject JavaObejct;
};

// The game's configuration, built as both start-up components build it.
OperateConfig gameConfig();

// ---- listener proxies: the Java-facing call converts, the abstract operation runs on the main thread

class OpeResultListener : public bridge::MainThreadProxy {
 public:
  explicit OpeResultListener(MainThreadQueue::Poster post);
  virtual void OnResult(int code, const std::string& message) = 0;

 protected:
  void onCall(const std::string& method, const bridge::JavaArgs& args) override;
};

class OperateCenter {
 public:
  static constexpr const char* OPERATE_CENTER_JAVA_CLASS_NAME = "cn.dazad.operate.OperateCenter";

  class OnInitGlobalListener : public bridge::MainThreadProxy {
   public:
    explicit OnInitGlobalListener(MainThreadQueue::Poster post);
    virtual void OnInitFinished(bool isLogin, User user) = 0;
    virtual void OnUserAccountLogout(bool fromUserCenter) = 0;
    virtual void OnSwitchUserAccountFinished(bool fromUserCenter, User user) = 0;

   protected:
    void onCall(const std::string& method, const bridge::JavaArgs& args) override;
  };
  class OnLoginFinishedListener : public bridge::MainThreadProxy {
   public:
    explicit OnLoginFinishedListener(MainThreadQueue::Poster post);
    virtual void OnLoginFinished(bool success, int resultCode, User user) = 0;

   protected:
    void onCall(const std::string& method, const bridge::JavaArgs& args) override;
  };
  class OnQuitGameListener : public bridge::MainThreadProxy {
   public:
    explicit OnQuitGameListener(MainThreadQueue::Poster post);
    virtual void OnQuitGame(bool shouldQuit) = 0;

   protected:
    void onCall(const std::string& method, const bridge::JavaArgs& args) override;
  };
  class OnRechargeFinishedListener : public bridge::MainThreadProxy {
   public:
    explicit OnRechargeFinishedListener(MainThreadQueue::Poster post);
    virtual void OnRechargeFinished(bool success, int resultCode, const std::string& msg) = 0;

   protected:
    void onCall(const std::string& method, const bridge::JavaArgs& args) override;
  };

  // Direct calls; a bridge failure reaches the caller as a BridgeError.
  static OperateCenter GetInstance();
  static std::string GetVersion();
  void SetConfig(const OperateConfig& operateConfig);
  User GetCurrentAccount();
  bool IsLogin();

  // Interface thread.
  void gameProtocol(const OperateConfig& operateConfig, std::shared_ptr<OpeResultListener> listener);
  void Init(std::shared_ptr<OnInitGlobalListener> listener);
  void Login(std::shared_ptr<OnLoginFinishedListener> listener);
  void SwitchAccount(std::shared_ptr<OnLoginFinishedListener> listener);
  void SetServer(const std::string& serverId);
  void Logout();
  void ShouldQuitGame(std::shared_ptr<OnQuitGameListener> onQuitGameListener);
  void Share();
  void Comment();
  void Recharge(int money, const std::string& mark, const std::string& commodity,
                std::shared_ptr<OnRechargeFinishedListener> listener);

  bridge::JavaObject JavaObject;  // read-only by convention

 private:
  explicit OperateCenter(bridge::JavaObject o) : JavaObject(std::move(o)) {}
  // Posts a call of `method` with the current activity first, then `args`.
  void postWithActivity(const std::string& method, bridge::JavaArgs args);
  void post(const std::string& method, bridge::JavaArgs args);
};

struct OperateAction {
  static constexpr const char* kClass = "cn.dazad.operate.OperateAction";
  static void Support(const std::string& key, std::shared_ptr<OpeResultListener> listener);
  // Blocks until the interface thread has answered; 37 when the Java call fails.
  static int Perform(const std::string& key);
};

struct EngineAndroid {
  static bridge::JavaObject GetEngineActivity();
  static void RunOnUiThread(std::function<void()> step);
  static void Toast(const std::string& msg);
  static bridge::JavaObject GetApplication();
};

struct FixBlackScreenHelper {
  inline static std::atomic<int> Executed{0};
  // At most once per process: registers the lifecycle callbacks that bring the game's view back
  // when the engine's activity starts again after an SDK screen.
  static void FixBlackScreen();
};

}  // namespace qp::game::cn::dazad::operate
