// The Java bridge's calls on the embedded JVM, with the stand-ins' jar.
#include "bench/bridge/bridge_bench.h"
#include "engine/bridge/jni/JniBackend.h"

namespace {
std::shared_ptr<qp::bridge::BridgeBackend> jvm() { return qp::bridge::JniBackend::start({QP_STANDIN_JAR}); }
}  // namespace

using qp::bench::instanceCall;
using qp::bench::listenerToMainThread;
using qp::bench::staticCall;

BENCHMARK_CAPTURE(staticCall, jni, jvm);
BENCHMARK_CAPTURE(instanceCall, jni, jvm);
BENCHMARK_CAPTURE(listenerToMainThread, jni, jvm);
