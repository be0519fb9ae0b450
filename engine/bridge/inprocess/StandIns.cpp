#include "engine/bridge/inprocess/StandIns.h"

#include "engine/bridge/inprocess/StandInPlatform.h"

namespace qp::bridge {

std::shared_ptr<InProcessBackend> makeStandInBackend() {
  auto backend = std::make_shared<InProcessBackend>();
  auto platform = std::make_shared<StandInPlatform>();
  platform->define(*backend, platform);
  return backend;
}

}  // namespace qp::bridge
