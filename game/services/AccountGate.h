#pragma once
// The game's use of the operations SDK: the start-up component (game agreement on the first run,
// storage permission, back key, forum button), the SDK manager that initialises the SDK and
// follows the login state, the Login component, and the login listener of the new-game gate
// (CoreController::NewGame, in AccountGate.cpp).
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/services/sdk/Operate.h"

namespace qp {
class Registry;
}

namespace qp::game {

namespace op = cn::dazad::operate;

inline constexpr const char* kStoragePermission = "android.permission.WRITE_EXTERNAL_STORAGE";

// Login.UserLoginListener and CoreController.UserLoginListener: quit on result 24 or 18, then
// log the outcome and the account (its state withheld). Nothing else follows a login.
class UserLoginListener : public op::OperateCenter::OnLoginFinishedListener {
 public:
  using OnLoginFinishedListener::OnLoginFinishedListener;
  void OnLoginFinished(bool success, int resultCode, op::User user) override;
};

class PublisherStartup : public Component {
 public:
  inline static std::optional<op::OperateConfig> OpeConfig;
  static constexpr const char* AcceptAgreementKey = "PrivacyPolicy";
  std::optional<op::OperateCenter> Ope;

  class GameProtocolResultListener : public op::OpeResultListener {
   public:
    using OpeResultListener::OpeResultListener;
    void OnResult(int code, const std::string& message) override;
  };
  class OperateActionListener : public op::OpeResultListener {
   public:
    OperateActionListener(MainThreadQueue::Poster post, std::string key) : OpeResultListener(std::move(post)), key_(std::move(key)) {}
    void OnResult(int code, const std::string& message) override;

   private:
    std::string key_;
  };

  void Action(const std::string& key);
  void DoForum();
  void DoOpenGameHub();
  void DoOpenGameDetail();
  void DoShare();
  void DoComment();
  void DoCloudArchive();
  static void ExitApp();
  static void CloseApp();

  void onFrame() override;

 protected:
  void onCreate() override;

 private:
  bool hasBtnForum = false;
};

class OperateManager : public Component {
 public:
  inline static Ref<OperateManager> instance;
  static OperateManager* Instance();

  bool IsLoginFinish = false;
  std::string UserId;
  std::optional<op::OperateCenter> Ope;

  class OnInitGlobalListenerImpl : public op::OperateCenter::OnInitGlobalListener {
   public:
    using OnInitGlobalListener::OnInitGlobalListener;
    void OnInitFinished(bool isLogin, op::User user) override;
    void OnUserAccountLogout(bool fromUserCenter) override;
    void OnSwitchUserAccountFinished(bool fromUserCenter, op::User user) override;
  };
  class OnLoginFinishedListenerImpl : public op::OperateCenter::OnLoginFinishedListener {
   public:
    using OnLoginFinishedListener::OnLoginFinishedListener;
    void OnLoginFinished(bool success, int resultCode, op::User user) override;
  };

  static void GetUserId(const op::User& user);

  // Sample operations for interface controls.
  void DoLogin();
  void DoSwitchAccount();
  void DoSetServer();
  void DoLogout();
  void DoLogUser();
  void DoLogIsLogin();
  void DoLogVersion();

 protected:
  void onCreate() override;
};

class Login : public Component {
 public:
  using UserLoginListener = game::UserLoginListener;

 protected:
  void onCreate() override;
};

void registerAccountGate(Registry& registry);

}  // namespace qp::game
