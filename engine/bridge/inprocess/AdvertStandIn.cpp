// The advertising SDK's stand-in: a rewarded "advert" is a labelled screen of the stand-in that
// the game's screen host shows for a few seconds with a close control. Setting "advert":
//   ask (default)      load, then the screen: its end means watched, the close control closed early
//   watched            load, then watched to the end without a screen
//   closed-early       load, then closed before the end without a screen
//   load-failed        the load fails
//   position-rejected  isValidPositionID answers false
// "advert.seconds" (default 5) is the advert's length, "advert.load-ms" (default 300) the load's.
// Callbacks come from the SDK's own thread.
#include "engine/bridge/inprocess/StandInSdks.h"

#include <atomic>

namespace qp::bridge {

namespace {

bool digits(const std::string& s, std::size_t n) {
  if (s.size() != n) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

int intSetting(StandInPlatform& p, const std::string& key, int fallback) {
  try {
    return std::stoi(p.setting(key, std::to_string(fallback)));
  } catch (const std::exception&) {
    return fallback;
  }
}

class RewardVideo : public InProcessObject {
 public:
  RewardVideo(std::shared_ptr<StandInSdkState> s, JavaObject listener)
      : InProcessObject("com.durodov.virevuz.ViRevuzRewardVideo"), s_(std::move(s)), listener_(std::move(listener)) {
    method("isReady", 0, [this](const JavaArgs&) { return JavaValue(loaded_ && !shown_); });
    method("show", 0, [this](const JavaArgs&) {
      if (!loaded_ || shown_.exchange(true)) return JavaValue();
      auto self = shared_from_this();
      s_->advertThread.post([this, self] { play(); });
      return JavaValue();
    });
  }

  // Creating the object starts its load.
  void startLoad() {
    const int loadMs = intSetting(*s_->platform, "advert.load-ms", 300);
    auto self = std::static_pointer_cast<RewardVideo>(shared_from_this());
    s_->advertThread.postAfter(std::chrono::milliseconds(loadMs), [self] {
      if (self->s_->platform->setting("advert", "ask") == "load-failed") {
        callObject(self->listener_, "onVideoAdFailed", {"no advert to show (stand-in set to fail its loads)"});
        return;
      }
      self->loaded_ = true;
      callObject(self->listener_, "onVideoAdLoaded");
    });
  }

 private:
  void play() {
    callObject(listener_, "onVideoAdShow");
    const int seconds = intSetting(*s_->platform, "advert.seconds", 5);
    JavaObject listener = listener_;
    s_->platform->ask("advert", "Stand-in advert",
                      "Not a real advert: on the desktop the publisher's advertising SDK is replaced by this screen.",
                      {"close"}, seconds, s_->advertThread, [listener](const std::string& choice) {
                        if (choice == "end" || choice == "watched") callObject(listener, "onVideoAdComplete");
                        callObject(listener, "onVideoAdClosed");
                      });
  }

  std::shared_ptr<StandInSdkState> s_;
  JavaObject listener_;
  std::atomic<bool> loaded_{false}, shown_{false};
};

}  // namespace

void defineAdvertStandIn(InProcessBackend& backend, std::shared_ptr<StandInSdkState> s) {
  backend.define("com.durodov.virevuz.ViRevuzSDK",
                 InProcessClass()
                     .staticMethod("init", 3,
                                   [s](const JavaArgs& a) {
                                     a[0].asObject();
                                     const std::string appId = a[1].asString();
                                     JavaObject listener = a[2].asObject();
                                     s->advertThread.post([appId, listener] {
                                       if (digits(appId, 4)) callObject(listener, "onSucceed");
                                       else callObject(listener, "onFailed", {"the application id must be 4 digits, not \"" + appId + "\""});
                                     });
                                     return JavaValue();
                                   })
                     .staticMethod("isValidPositionID", 1, [s](const JavaArgs& a) {
                       return JavaValue(digits(a[0].asString(), 5) && s->platform->setting("advert", "ask") != "position-rejected");
                     }));
  backend.define("com.durodov.virevuz.ViRevuzRewardVideo", InProcessClass().constructor([s](const JavaArgs& a) {
    requireArgs(a, 3, "new ViRevuzRewardVideo");
    a[0].asObject();
    a[1].asString();
    auto video = std::make_shared<RewardVideo>(s, a[2].asObject());
    video->startLoad();
    return video;
  }));
}

}  // namespace qp::bridge
