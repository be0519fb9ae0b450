/*
 * Carries the advertising SDK's events to the advert manager and the game's requests back to the
 * SDK. Creating a rewarded video registers a listener proxy with the Java object; a callback then
 * reaches onCall by its Java name and goes on to a handler, which logs it and, where the outcome
 * matters, updates the static state of `main`. Creation and showing share the activity kept by the
 * context.
 */
#include "game/services/sdk/ViRevuz.h"

#include "engine/appsupport/Log.h"
#include "game/services/AdvertManager.h"

namespace qp::game {

using bridge::BridgeError;
using bridge::JavaBridge;

ViRevuzContext& ViRevuzContext::GetInstance() {
  static ViRevuzContext instance;
  return instance;
}

// An empty handle means not fetched yet, so after Forget the next call asks the bridge again.
bridge::JavaObject ViRevuzContext::GetActivity() {
  if (!currentActivity) currentActivity = JavaBridge::current().currentActivity();
  return currentActivity;
}

// Android runs the step at once when the caller is already on the interface thread and queues it
// otherwise, so a step must own what it captures. Bridge failures go to the caller.
void ViRevuzContext::RunOnUIThread(std::function<void()> step) {
  JavaBridge java = JavaBridge::current();
  java.call(GetActivity(), "runOnUiThread", {java.runnable(std::move(step))});
}

// Callers use this inside their own catch blocks, where a second BridgeError would escape, so it
// is caught here and the text is kept in our log.
void LogUtils::print(const std::string& text) {
  try {
    JavaBridge::current().callStatic("android.util.Log", "i", {kTag, text});
  } catch (const BridgeError& e) {
    Log::global().error(std::string("advert log: ") + e.what() + " (" + text + ")");
  }
}

// An unknown method name is ignored. The argument is read only for a failure, and a null message
// becomes an empty string.
void OnAuInitListenerProxy::onCall(const std::string& method, const bridge::JavaArgs& args) {
  if (method == "onSucceed") onSucceed();
  else if (method == "onFailed") onFailed(args.at(0).isNull() ? "" : args.at(0).asString());
}

void OnAuInitListenerProxy::onSucceed() { LogUtils::print("初始化成功"); }
void OnAuInitListenerProxy::onFailed(const std::string& msg) { LogUtils::print("初始化失败，" + msg); }

void ViRevuzRewardVideo::OnAuRewardVideoAdListenerProxy::onCall(const std::string& method, const bridge::JavaArgs& args) {
  if (method == "onVideoAdLoaded") onVideoAdLoaded();
  else if (method == "onVideoAdShow") onVideoAdShow();
  else if (method == "onVideoAdFailed") onVideoAdFailed(args.at(0).isNull() ? "" : args.at(0).asString());
  else if (method == "onVideoAdClicked") onVideoAdClicked();
  else if (method == "onVideoAdClosed") onVideoAdClosed();
  else if (method == "onVideoAdComplete") onVideoAdComplete();
}

// Clearing `finished` keeps the completion of an earlier advert from counting for the one just
// loaded.
void ViRevuzRewardVideo::OnAuRewardVideoAdListenerProxy::onVideoAdLoaded() {
  LogUtils::print("-onVideoAdLoaded-");
  main::onVideoAdLoaded = true;
  main::finished = false;
}

void ViRevuzRewardVideo::OnAuRewardVideoAdListenerProxy::onVideoAdShow() { LogUtils::print("-onVideoAdShow-"); }
void ViRevuzRewardVideo::OnAuRewardVideoAdListenerProxy::onVideoAdClicked() { LogUtils::print("-onVideoAdClicked-"); }

// The flag is set before the countdown starts, so code run by that call already sees the failure.
void ViRevuzRewardVideo::OnAuRewardVideoAdListenerProxy::onVideoAdFailed(const std::string& message) {
  LogUtils::print("-onVideoAdFailed-：" + message);
  main::failed = true;
  main::Instance()->StartCountDown(true, 14);
}

// Only records that the video played through; closing is a separate callback, so an advert closed
// early leaves `finished` as loading set it, false.
void ViRevuzRewardVideo::OnAuRewardVideoAdListenerProxy::onVideoAdComplete() {
  LogUtils::print("-onVideoAdComplete-");
  main::finished = true;
}

void ViRevuzRewardVideo::OnAuRewardVideoAdListenerProxy::onVideoAdClosed() {
  LogUtils::print("-onVideoAdClosed-");
  main::AdvertClosed();
}

ViRevuzRewardVideo::ViRevuzRewardVideo(std::string id, MainThreadQueue::Poster post) : posId(std::move(id)) {
  try {
    JavaBridge java = JavaBridge::current();
    auto listener = std::make_shared<OnAuRewardVideoAdListenerProxy>(std::move(post));
    videoAd = java.newObject(kViRevuzRewardVideoClass, {ViRevuzContext::GetInstance().GetActivity(), posId, java.implement(listener)});
  } catch (const BridgeError& e) {
    LogUtils::print(std::string("the rewarded video cannot be made: ") + e.what());
  }
}

void ViRevuzRewardVideo::show() {
  // The step captures a copy of the handle instead of `this`, because it may run after this
  // wrapper is gone.
  bridge::JavaObject ad = videoAd;
  try {
    ViRevuzContext::GetInstance().RunOnUIThread([ad] {
      JavaBridge java = JavaBridge::current();
      // The null test comes first, so a video whose creation failed is reported as not ready
      // without a Java call.
      const bool ready = ad && java.call(ad, "isReady").asBool();
      if (ready) java.call(ad, "show");
      else LogUtils::print(std::string("请先初始化广告") + (ready ? "True" : "False"));
    });
  } catch (const BridgeError& e) {
    LogUtils::print(std::string("the advert cannot be shown: ") + e.what());
  }
}

}  // namespace qp::game
