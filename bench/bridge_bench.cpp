// The Java bridge's calls on the in-process backend (the desktop game's).
#include "bench/bridge/bridge_bench.h"
#include "engine/bridge/inprocess/StandIns.h"

namespace {
std::shared_ptr<qp::bridge::BridgeBackend> inProcess() { return qp::bridge::makeStandInBackend(); }
}  // namespace

using qp::bench::instanceCall;
using qp::bench::listenerToMainThread;
using qp::bench::staticCall;

BENCHMARK_CAPTURE(staticCall, in_process, inProcess);
BENCHMARK_CAPTURE(instanceCall, in_process, inProcess);
BENCHMARK_CAPTURE(listenerToMainThread, in_process, inProcess);
