#pragma once
// The cloud archives' wrappers (cn.dazad.operate.CloudArchive and Archive): numbered save slots
// of the logged-in account. All calls are made on the caller's thread; the answers come as
// listener calls from the SDK's thread, handed to the main thread by the proxies.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/bridge/JavaBridge.h"
#include "engine/core/MainThreadQueue.h"

namespace qp::game::cn::dazad::operate {

class Archive {
 public:
  // Copies the Java object's fields "index", "title", "updateTime" and "data".
  explicit Archive(bridge::JavaObject o);
  static Archive Create(int index, const std::string& title, const std::string& data);
  bridge::JavaObject GetJavaObject() const { return JavaObject; }

  bridge::JavaObject JavaObject;
  int Index = 0;
  std::string Title;
  int UpdateTime = 0;
  std::string Data;
};

class CloudArchive {
 public:
  class InitListener : public bridge::MainThreadProxy {
   public:
    explicit InitListener(MainThreadQueue::Poster post);
    virtual void OnSuccess() = 0;
    virtual void OnFailure(int code, const std::string& message) = 0;
    virtual void OnUserChanged(std::optional<CloudArchive> previousUserCloudArchive,
                               std::optional<CloudArchive> currentUserCloudArchive) = 0;

   protected:
    void onCall(const std::string& method, const bridge::JavaArgs& args) override;
  };
  class ListListener : public bridge::MainThreadProxy {
   public:
    explicit ListListener(MainThreadQueue::Poster post);
    virtual void OnSuccess(std::vector<Archive> archives) = 0;
    virtual void OnFailure(int code, const std::string& message) = 0;

   protected:
    void onCall(const std::string& method, const bridge::JavaArgs& args) override;
  };
  class GetListener : public bridge::MainThreadProxy {
   public:
    explicit GetListener(MainThreadQueue::Poster post);
    virtual void OnSuccess(Archive archive) = 0;
    virtual void OnFailure(int code, const std::string& message) = 0;

   protected:
    void onCall(const std::string& method, const bridge::JavaArgs& args) override;
  };
  class SaveListener : public bridge::MainThreadProxy {
   public:
    explicit SaveListener(MainThreadQueue::Poster post);
    virtual void OnSuccess() = 0;
    virtual void OnFailure(int code, const std::string& message) = 0;

   protected:
    void onCall(const std::string& method, const bridge::JavaArgs& args) override;
  };

  static constexpr const char* kClass = "cn.dazad.operate.CloudArchive";
  // A failure reaches the caller as a BridgeError.
  static void Init(const std::string& publicKey, std::shared_ptr<InitListener> initListener);
  // Nothing while no account is logged in.
  static std::optional<CloudArchive> GetCloudArchive();
  void List(std::shared_ptr<ListListener> listListener);
  void Save(const Archive& archive, std::shared_ptr<SaveListener> saveListener);
  void Get(int index, std::shared_ptr<GetListener> getListener);

  explicit CloudArchive(bridge::JavaObject o) : JavaObject(std::move(o)) {}
  bridge::JavaObject JavaObject;
};

}  // namespace qp::game::cn::dazad::operate
