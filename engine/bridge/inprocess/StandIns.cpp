#include "engine/bridge/inprocess/StandIns.h"

#include "engine/bridge/inprocess/StandInSdks.h"

namespace qp::bridge {

std::shared_ptr<InProcessBackend> makeStandInBackend() {
  auto backend = std::make_shared<InProcessBackend>();
  auto platform = std::make_shared<StandInPlatform>();
  platform->define(*backend, platform);
  auto sdks = std::make_shared<StandInSdkState>();
  sdks->platform = platform;
  // The SDKs' threads stop before the platform's interface thread (shutdown runs backwards).
  backend->onShutdown([sdks] { sdks->stop(); });
  defineAdvertStandIn(*backend, sdks);
  defineOperateStandIn(*backend, sdks);
  defineCloudStandIn(*backend, sdks);
  return backend;
}

}  // namespace qp::bridge
