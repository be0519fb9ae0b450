#pragma once
// The in-process backend with every stand-in the game calls: the Android classes, the
// advertising SDK, the operations SDK and its cloud archives.
#include <memory>

#include "engine/bridge/inprocess/InProcessBackend.h"

namespace qp::bridge {

std::shared_ptr<InProcessBackend> makeStandInBackend();

}  // namespace qp::bridge
