#pragma once
// The state the in-process SDK stand-ins share: the platform (settings, screens, activity) and
// each SDK's own callback thread.
#include <functional>
#include <memory>
#include <mutex>

#include "engine/bridge/inprocess/InProcessBackend.h"
#include "engine/bridge/inprocess/StandInPlatform.h"
#include "engine/bridge/inprocess/WorkerThread.h"

namespace qp::bridge {

struct StandInSdkState {
  std::shared_ptr<StandInPlatform> platform;
  WorkerThread advertThread{"advertising SDK"};
  WorkerThread operateThread{"operations SDK"};

  // The operations SDK tells the cloud archives' stand-in when the logged-in account changes (a
  // login, a switch, a logout), on its own thread: the account before and after (null: none).
  using AccountWatcher = std::function<void(const JavaObject& before, const JavaObject& after)>;
  void watchAccount(AccountWatcher w) {
    std::lock_guard lock(watchMutex);
    accountWatcher = std::move(w);
  }
  void accountChanged(const JavaObject& before, const JavaObject& after) {
    AccountWatcher w;
    {
      std::lock_guard lock(watchMutex);
      w = accountWatcher;
    }
    if (w) w(before, after);
  }
  std::mutex watchMutex;
  AccountWatcher accountWatcher;  // under watchMutex

  void stop() {
    advertThread.stop();
    operateThread.stop();
  }
};

void defineAdvertStandIn(InProcessBackend& backend, std::shared_ptr<StandInSdkState> s);
void defineOperateStandIn(InProcessBackend& backend, std::shared_ptr<StandInSdkState> s);
void defineCloudStandIn(InProcessBackend& backend, std::shared_ptr<StandInSdkState> s);

}  // namespace qp::bridge
