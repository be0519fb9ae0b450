#pragma once
// The state the in-process SDK stand-ins share: the platform (settings, screens, activity) and
// each SDK's own callback thread.
#include <memory>

#include "engine/bridge/inprocess/InProcessBackend.h"
#include "engine/bridge/inprocess/StandInPlatform.h"
#include "engine/bridge/inprocess/WorkerThread.h"

namespace qp::bridge {

struct StandInSdkState {
  std::shared_ptr<StandInPlatform> platform;
  WorkerThread advertThread{"advertising SDK"};
  WorkerThread operateThread{"operations SDK"};
  void stop() {
    advertThread.stop();
    operateThread.stop();
  }
};

void defineAdvertStandIn(InProcessBackend& backend, std::shared_ptr<StandInSdkState> s);
void defineOperateStandIn(InProcessBackend& backend, std::shared_ptr<StandInSdkState> s);
void defineCloudStandIn(InProcessBackend& backend, std::shared_ptr<StandInSdkState> s);

}  // namespace qp::bridge
