#pragma once
// The advert manager `main` (one per process): starts the advertising SDK, wires the revive
// control "AdBtn" and the extra-time control "Add30s", loads and shows a rewarded video, and
// turns the SDK's callbacks into the reward. When no advert can be shown (a position id the SDK
// rejects, a failed load) the reward still comes, after a fallback countdown of 14 seconds of
// real time shown on the "CountDown" label.
//
// The SDK calls back from its own thread; the proxies post every callback to the main thread,
// so the flags below and the game are only touched there.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/services/sdk/ViRevuz.h"

namespace qp {
class Registry;
}

namespace qp::game {

class main : public Component {
 public:
  inline static float CountDownSeconds = 0;
  inline static Ref<main> instance;
  inline static bool onVideoAdLoaded = false;
  inline static bool failed = false;  // never cleared in a process
  inline static bool finished = false;
  static constexpr float kFallbackSeconds = 14;

  ViRevuzContext* adContext = nullptr;
  std::string viRevuzClass;  // the SDK's entry class once started; empty before
  std::shared_ptr<ViRevuzRewardVideo> rewardVideo;

  // The single instance; made on an object "SDKManager" kept across loads when there is none.
  static main* Instance();
  void InitSDK();
  bool isValidPositionId(const std::string& posId);
  void StartCountDown(bool startGame, float seconds);
  void CountDown();
  void LoadRewardVideo();
  void LoadAddTimeVideo();
  // The close callback's decision (on the main thread).
  static void AdvertClosed();

  Routine ShowRewardVideo();
  Routine ShowAddTimeVideo();

  void onFrame() override;

  // Read-only views of the private state, for tests and probes.
  bool countdownRunning() const { return startCountDown; }
  bool reviveControlWired() const { return hasBtnAd; }
  bool extraTimeControlWired() const { return hasBtnAddTime; }
  // Back to a new process's state (tests).
  static void resetProcessState();

 protected:
  void onStart() override;

 private:
  void wire(const char* control, bool& wired, void (main::*load)());
  Routine loadAndShow();

  bool hasBtnAd = false;
  bool hasBtnAddTime = false;
  bool startCountDown = false;
  bool StartGame = false;
};

void registerAdvertManager(Registry& registry);

}  // namespace qp::game
