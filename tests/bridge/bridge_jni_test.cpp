// The bridge's contract run against the JNI backend: the same suite as the in-process backend's,
// on the process's embedded JVM.
#include <gtest/gtest.h>

#include "bridge_contract.h"
#include "engine/bridge/jni/JniBackend.h"

namespace qp::test {
namespace {

struct Jni {
  static std::shared_ptr<bridge::BridgeBackend> make() {
    auto b = bridge::JniBackend::start({QP_STANDIN_JAR, QP_BRIDGE_TEST_JAR});
    // What starting the JVM costs, in the test's XML report (the first test of a process).
    if (b->startSeconds() > 0) ::testing::Test::RecordProperty("jvm_start_ms", int(b->startSeconds() * 1000));
    return b;
  }
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Jni, BridgeContract, Jni);

}  // namespace qp::test

#include "standin_contract.h"

namespace qp::test {
INSTANTIATE_TYPED_TEST_SUITE_P(Jni, StandInContract, Jni);
}  // namespace qp::test
