#pragma once
// The advertising SDK's wrapper: the activity holder, the log, the rewarded video and the
// listener proxies through which the SDK's callbacks reach the advert manager (`main`).
// The proxies hand every callback to the main thread before it touches the game.
#include <memory>
#include <string>

#include "engine/bridge/JavaBridge.h"
#include "engine/core/MainThreadQueue.h"

namespace qp::game {

inline constexpr const char* kViRevuzSdkClass = "com.durodov.virevuz.ViRevuzSDK";
inline constexpr const char* kViRevuzRewardVideoClass = "com.durodov.virevuz.ViRevuzRewardVideo";

class ViRevuzContext {
 public:
  static ViRevuzContext& GetInstance();
  // The current activity, fetched from the engine's player on first use and then kept.
  bridge::JavaObject GetActivity();
  void RunOnUIThread(std::function<void()> step);
  // Forgets the kept activity: a newly installed bridge has its own (tests).
  void Forget() { currentActivity = {}; }

 private:
  bridge::JavaObject currentActivity;
};

struct LogUtils {
  static constexpr const char* kTag = "QuietPawsAds";
  // To the system log at information level (android.util.Log.i); a bridge failure goes to ours.
  static void print(const std::string& text);
};

class OnAuInitListenerProxy : public bridge::MainThreadProxy {
 public:
  explicit OnAuInitListenerProxy(MainThreadQueue::Poster post)
      : MainThreadProxy("com.durodov.virevuz.listener.OnAuInitListener", std::move(post)) {}
  virtual void onSucceed();
  virtual void onFailed(const std::string& msg);

 protected:
  void onCall(const std::string& method, const bridge::JavaArgs& args) override;
};

class ViRevuzRewardVideo {
 public:
  class OnAuRewardVideoAdListenerProxy : public bridge::MainThreadProxy {
   public:
    explicit OnAuRewardVideoAdListenerProxy(MainThreadQueue::Poster post)
        : MainThreadProxy("com.durodov.virevuz.listener.OnAuRewardVideoAdListener", std::move(post)) {}
    // On the main thread, with the effects on the advert manager.
    virtual void onVideoAdLoaded();
    virtual void onVideoAdShow();
    virtual void onVideoAdFailed(const std::string& message);
    virtual void onVideoAdClicked();
    virtual void onVideoAdClosed();
    virtual void onVideoAdComplete();

   protected:
    void onCall(const std::string& method, const bridge::JavaArgs& args) override;
  };

  // Stores posId and creates the SDK's object, which starts loading. A bridge failure is logged
  // and leaves videoAd null.
  ViRevuzRewardVideo(std::string posId, MainThreadQueue::Poster post);
  // On the interface thread: shows the advert when it is ready.
  void show();

  bridge::JavaObject videoAd;
  std::string posId;
};

}  // namespace qp::game
