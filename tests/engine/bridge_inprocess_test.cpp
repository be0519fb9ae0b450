// The bridge's contract run against the in-process backend, with the test class Probe written in
// C++ (its Java twin is tests/bridge/java/qp/bridge/test/Probe.java).
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "bridge_contract.h"
#include "engine/bridge/inprocess/InProcessBackend.h"
#include "engine/bridge/inprocess/StandIns.h"

namespace qp::test {
namespace {

using namespace qp::bridge;

// Supplies a C++ object whose members are lambdas registered by name, defines its class on an
// in-process backend, and runs two contract suites over such backends. Threads started through
// callFromThreads go into one file-wide list, which joinThreads, called by the bridge suite's
// teardown, empties. The lambdas capture this, so they are valid only while their object lives.
class Probe : public InProcessObject {
 public:
  Probe(std::string name, int count) : InProcessObject(kProbe), name_(std::move(name)), count_(count) {
    setField("label", name_);
    setField("count", count_);
    method("name", 0, [this](const JavaArgs&) { return JavaValue(name_); });
    method("count", 0, [this](const JavaArgs&) { return JavaValue(count_); });
    // The count lives both in count_ and in the field, so both are updated: from 2, adding 3
    // leaves 5 in each.
    method("add", 1, [this](const JavaArgs& a) {
      count_ += a[0].asInt();
      setField("count", count_);
      return JavaValue(count_);
    });
    method("isNamed", 1, [this](const JavaArgs& a) { return JavaValue(a[0].asString() == name_); });
    // shared_from_this needs a shared_ptr owner, which is why the constructor and "make" both use
    // make_shared.
    method("self", 0, [this](const JavaArgs&) { return JavaValue(wrap(shared_from_this())); });
    method("nothing", 0, [](const JavaArgs&) { return JavaValue(); });
    method("fail", 1, [](const JavaArgs& a) -> JavaValue { throw BridgeError(a[0].asString()); });
  }

 private:
  std::string name_;
  int count_;
};

// Guards probeThreads, which outlives any single backend.
std::mutex probeThreadsMutex;
std::vector<std::thread> probeThreads;

void defineProbe(InProcessBackend& b) {
  b.define(kProbe,
           InProcessClass()
               .constructor([](const JavaArgs& a) {
                 // Checked before a[0] and a[1] are read.
                 requireArgs(a, 2, "new Probe");
                 return std::make_shared<Probe>(a[0].asString(), a[1].asInt());
               })
               .staticMethod("twice", 1, [](const JavaArgs& a) { return JavaValue(a[0].asInt() * 2); })
               .staticMethod("make", 1, [](const JavaArgs& a) { return JavaValue(wrap(std::make_shared<Probe>(a[0].asString(), 0))); })
               .staticMethod("echo", 1, [](const JavaArgs& a) { return a[0]; })
               .staticField("GREETING", [] { return JavaValue("hello"); })
               .staticMethod("callAndReturn", 2,
                             [](const JavaArgs& a) { return callObject(a[0].asObject(), "transform", {a[1].asInt()}); })
               .staticMethod("callThrowing", 1,
                             [](const JavaArgs& a) {
                               // The error becomes a return value, so the test can look for the
                               // listener's text in it; the fallback string lacks that text and
                               // fails the check.
                               try {
                                 callObject(a[0].asObject(), "boom");
                                 return JavaValue("nothing thrown");
                               } catch (const BridgeError& e) {
                                 return JavaValue(std::string(e.what()));
                               }
                             })
               .staticMethod("callFromThreads", 3,
                             [](const JavaArgs& a) {
                               JavaObject listener = a[0].asObject();
                               const int threads = a[1].asInt(), times = a[2].asInt();
                               // Held until the whole batch is started, so joinThreads sees all of
                               // its threads or none.
                               std::lock_guard lock(probeThreadsMutex);
                               for (int t = 0; t < threads; ++t)
                                 probeThreads.emplace_back([listener, t, times] {
                                   for (int i = 0; i < times; ++i) callObject(listener, "onCall", {t, i});
                                   // Sent by the same thread after its last onCall, so it marks
                                   // the end of that thread's sequence.
                                   callObject(listener, "onDone", {t});
                                 });
                               return JavaValue();
                             })
               .staticMethod("joinThreads", 0, [](const JavaArgs&) {
                 std::vector<std::thread> done;
                 {
                   std::lock_guard lock(probeThreadsMutex);
                   // The list is taken under the lock but joined outside it, so a long join
                   // doesn't block callFromThreads. With no threads started this does nothing.
                   done.swap(probeThreads);
                 }
                 for (auto& t : done) t.join();
                 return JavaValue();
               }));
}

// Each call builds a new backend, so definitions don't carry over between tests.
struct InProcess {
  static std::shared_ptr<BridgeBackend> make() {
    auto b = makeStandInBackend();
    defineProbe(*b);
    return b;
  }
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(InProcess, BridgeContract, InProcess);

}  // namespace qp::test

#include "standin_contract.h"

namespace qp::test {
namespace {
struct InProcessStandIns {
  static std::shared_ptr<bridge::BridgeBackend> make() { return bridge::makeStandInBackend(); }
};
}  // namespace
INSTANTIATE_TYPED_TEST_SUITE_P(InProcess, StandInContract, InProcessStandIns);
}  // namespace qp::test
