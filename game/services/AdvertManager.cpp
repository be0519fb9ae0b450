/*
 * Takes a rewarded advert from the button press to the reward. Both controls start a routine that
 * ends in loadAndShow, which checks the position id, creates the video and waits frame by frame
 * for onVideoAdLoaded before showing it. AdvertClosed then decides on the static flags finished
 * and failed, while CoreController::Addtime selects between 30 extra seconds and reviving the lost
 * game. When the id is rejected or the close comes with failed set, a countdown advanced by
 * onFrame gives the reward instead. InitSDK has to succeed first, because an empty viRevuzClass
 * makes isValidPositionId refuse every id.
 */
#include "game/services/AdvertManager.h"

#include "engine/appsupport/Log.h"
#include "engine/core/RoutineWaits.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "game/camera/FreeScroller.h"
#include "game/core/CoreController.h"
#include "game/services/CountdownSeam.h"
#include "game/services/PublisherIds.h"
#include "game/ui/UIController.h"

namespace qp::game {

using bridge::BridgeError;
using bridge::JavaBridge;

main* main::Instance() {
  if (!instance) {
    World* w = World::current();
    SceneObject* o = w->createObject("SDKManager");
    instance = Ref<main>(o->addComponent<main>());
    w->keepAlive(o);
    Log::global().write("main Instance");
  }
  return instance.get();
}

void main::onStart() {
  // Set before InitSDK, which reads the activity from it.
  adContext = &ViRevuzContext::GetInstance();
  InitSDK();
  if (!instance) instance = Ref<main>(this);
  if (!object()->parent()) world()->keepAlive(object());
}

void main::InitSDK() {
  try {
    JavaBridge java = JavaBridge::current();
    auto listener = std::make_shared<OnAuInitListenerProxy>(world()->mainThread().poster());
    java.callStatic(kViRevuzSdkClass, "init",
                    {adContext->GetActivity(), publisherIds().advertAppId, java.implement(listener)});
    // Reached only when the init call did not throw, so an empty string keeps meaning "not
    // started".
    viRevuzClass = kViRevuzSdkClass;
  } catch (const BridgeError& e) {
    LogUtils::print(std::string("初始化失败，") + e.what());
  }
}

bool main::isValidPositionId(const std::string& posId) {
  if (viRevuzClass.empty()) return false;
  try {
    return JavaBridge::current().callStatic(viRevuzClass, "isValidPositionID", {posId}).asBool();
  } catch (const BridgeError& e) {
    LogUtils::print(std::string("isValidPositionID: ") + e.what());
    return false;
  }
}

void main::StartCountDown(bool startGame, float seconds) {
  // A request during a running countdown is dropped: neither the time left nor StartGame changes.
  if (startCountDown) return;
  CountDownSeconds = seconds;
  startCountDown = true;
  StartGame = startGame;
}

void main::CountDown() {
  if (CountDownSeconds > 0) {
    // The seconds component of the time left, without a leading zero (14, 13, ... 0).
    const int secondsPart = int(CountDownSeconds) % 60;
    if (SceneObject* label = world()->find("CountDown"))
      if (Text* text = label->getComponent<Text>()) text->text = "广告展示：" + std::to_string(secondsPart) + "s\n(等待中...)";
    // PauseToShowAd slows the time scale to 0.001, at which 14 scaled seconds would last 14000
    // real ones.
    CountDownSeconds -= float(world()->time().unscaledDeltaTime);
    return;
  }
  // Cleared before the reward so that onFrame does not call in again and grant it twice.
  startCountDown = false;
  CoreController* core = CoreController::instance.get();
  if (!StartGame || !core) return;
  if (!core->Addtime) {
    core->RestartGameFromAd();
    return;
  }
  // Addtime must still be true here: PauseToShowAd reads it to close the extra-time menu and to
  // leave out the revive steps.
  core->PauseToShowAd(false);
  FreeScroller::freeCameraActive = true;
  addCountdownTime(30);
  core->Addtime = false;
}

// An unfinished advert earns nothing: a lost game only gets its advert button back, and an
// extra-time request just resumes play. Since finished is tested first, failed counts only once
// finished is set.
void main::AdvertClosed() {
  CoreController* core = CoreController::instance.get();
  if (!finished) {
    if (core && !core->Addtime) {
      if (UIController::instance) UIController::instance->ResetAdBtn();
    } else if (core) {
      core->PauseToShowAd(false);
      core->Addtime = false;
    }
    return;
  }
  if (failed) {
    if (core) core->PauseToShowAd(true);
    Instance()->StartCountDown(true, kFallbackSeconds);
    return;
  }
  if (!core) return;
  if (!core->Addtime) {
    core->RestartGameFromAd();
    return;
  }
  core->PauseToShowAd(false);
  core->Addtime = false;
  addCountdownTime(30);
}

void main::LoadRewardVideo() { startRoutine(ShowRewardVideo()); }
void main::LoadAddTimeVideo() { startRoutine(ShowAddTimeVideo()); }

Routine main::loadAndShow() {
  // Cleared before the new video exists, or a true left by an earlier advert would end the wait
  // below at once.
  onVideoAdLoaded = false;
  const std::string posId = publisherIds().rewardedPositionId;
  if (!isValidPositionId(posId)) {
    StartCountDown(true, kFallbackSeconds);
    LogUtils::print("无效广告位ID");
    co_await NextFrame();
    co_return;
  }
  rewardVideo = std::make_shared<ViRevuzRewardVideo>(posId, world()->mainThread().poster());
  // No time limit: a load that fails leaves the fallback countdown to grant the reward, and a
  // load that still arrives afterwards shows its advert.
  while (!onVideoAdLoaded) co_await NextFrame();
  rewardVideo->show();
  co_await NextFrame();
}

Routine main::ShowRewardVideo() { co_await loadAndShow(); }

Routine main::ShowAddTimeVideo() {
  if (CoreController* core = CoreController::instance.get()) {
    // Set before the pause so that PauseToShowAd opens the extra-time menu and not the lose menu.
    core->Addtime = true;
    core->PauseToShowAd(true);
  }
  co_await loadAndShow();
}

// Called each frame until the control exists in the world; the flag then prevents a second
// listener, which would start two loads per click.
void main::wire(const char* control, bool& wired, void (main::*load)()) {
  if (wired) return;
  SceneObject* o = world()->find(control);
  if (!o) return;
  if (Button* b = o->getComponent<Button>()) {
    Ref<main> self(this);
    b->onClick.addListener([self, load] {
      if (self) (self.get()->*load)();
    });
  }
  wired = true;
}

void main::onFrame() {
  if (startCountDown) CountDown();
  wire("AdBtn", hasBtnAd, &main::LoadRewardVideo);
  wire("Add30s", hasBtnAddTime, &main::LoadAddTimeVideo);
}

void main::resetProcessState() {
  CountDownSeconds = 0;
  instance = {};
  onVideoAdLoaded = failed = finished = false;
  ViRevuzContext::GetInstance().Forget();
}

void registerAdvertManager(Registry& registry) {
  registry.component<main>("main")
      .method("LoadRewardVideo", &main::LoadRewardVideo)
      .method("LoadAddTimeVideo", &main::LoadAddTimeVideo);
}

}  // namespace qp::game
