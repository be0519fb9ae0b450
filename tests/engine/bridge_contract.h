#pragma once
// The contract of a Java bridge backend, one suite run against each backend (in-process here,
// the embedded JVM in tests/bridge). Both carry a test class qp.bridge.test.Probe with the same
// members (bridge_inprocess_test.cpp, tests/bridge/java/.../Probe.java):
//   new Probe(String name, int count); name(), count(), add(int) -> int, isNamed(String),
//   self(), nothing() -> null, fail(String) throws; fields label, count;
//   static twice(int), make(String), echo(Object), GREETING = "hello";
//   static callFromThreads(Listener, threads, times): threads of its own call onCall(t, i) for
//   i = 0..times-1, then onDone(t); returns at once; joinThreads() waits for them;
//   static callAndReturn(Listener, x) -> listener.transform(x) on the caller's thread;
//   static callThrowing(Listener) -> the message of what listener.boom() threw.
// A Traits type gives `static std::shared_ptr<BridgeBackend> make()`.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/bridge/JavaBridge.h"
#include "engine/core/World.h"

namespace qp::test {

inline constexpr const char* kProbe = "qp.bridge.test.Probe";
inline constexpr const char* kProbeListener = "qp.bridge.test.Probe$Listener";

template <class Traits>
class BridgeContract : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = Traits::make();
    bridge::JavaBridge::install(backend);
  }
  void TearDown() override {
    java().callStatic(kProbe, "joinThreads");
    bridge::JavaBridge::install(nullptr);
  }
  bridge::JavaBridge java() const { return bridge::JavaBridge(backend); }

  std::shared_ptr<bridge::BridgeBackend> backend;
};
TYPED_TEST_SUITE_P(BridgeContract);

using bridge::BridgeError;
using bridge::JavaArgs;
using bridge::JavaObject;
using bridge::JavaValue;

TYPED_TEST_P(BridgeContract, ObjectsMethodsAndFields) {
  auto java = this->java();
  JavaObject probe = java.newObject(kProbe, {"cat", 2});
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe.className(), kProbe);
  EXPECT_EQ(java.call(probe, "name").asString(), "cat");
  EXPECT_EQ(java.call(probe, "add", {3}).asInt(), 5);
  EXPECT_EQ(java.field(probe, "count").asInt(), 5) << "a field reads the object's current value";
  EXPECT_EQ(java.field(probe, "label").asString(), "cat");
  EXPECT_TRUE(java.call(probe, "isNamed", {"cat"}).asBool());
  EXPECT_FALSE(java.call(probe, "isNamed", {"dog"}).asBool());
  EXPECT_TRUE(java.call(probe, "nothing").isNull());

  JavaObject self = java.call(probe, "self").asObject();
  EXPECT_TRUE(java.call(self, "equals", {probe}).asBool()) << "a handle that comes back is the same object";
  EXPECT_FALSE(java.call(java.newObject(kProbe, {"cat", 2}), "equals", {probe}).asBool());

  EXPECT_EQ(java.callStatic(kProbe, "twice", {21}).asInt(), 42);
  EXPECT_EQ(java.staticField(kProbe, "GREETING").asString(), "hello");
  EXPECT_EQ(java.call(java.callStatic(kProbe, "make", {"dog"}).asObject(), "name").asString(), "dog");
  // Text outside ASCII, as the SDKs' log lines are, crosses both ways unchanged.
  const std::string text = "广告展示：14s\n(等待中...) ёж";
  EXPECT_EQ(java.call(java.newObject(kProbe, {text, 0}), "name").asString(), text);
  // Null crosses as null.
  EXPECT_TRUE(java.callStatic(kProbe, "echo", {nullptr}).isNull());
}

TYPED_TEST_P(BridgeContract, FailuresNameWhatFailed) {
  auto java = this->java();
  JavaObject probe = java.newObject(kProbe, {"cat", 2});
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<const char*> mentions;
  };
  const std::vector<Case> cases = {
      {"unknown class", [&] { java.newObject("qp.bridge.test.Nope"); }, {"qp.bridge.test.Nope"}},
      {"unknown static", [&] { java.callStatic(kProbe, "thrice", {1}); }, {"thrice"}},
      {"unknown method", [&] { java.call(probe, "jump"); }, {"jump"}},
      {"too many arguments", [&] { java.call(probe, "add", {1, 2}); }, {"add"}},
      {"wrong kind of argument", [&] { java.call(probe, "add", {"one"}); }, {"add"}},
      {"unknown field", [&] { java.field(probe, "colour"); }, {"colour"}},
      {"unknown static field", [&] { java.staticField(kProbe, "FAREWELL"); }, {"FAREWELL"}},
      {"exception on the Java side", [&] { java.call(probe, "fail", {"the vase broke"}); }, {"the vase broke"}},
      {"method of null", [&] { java.call(JavaObject(), "name"); }, {"name", "null"}},
  };
  for (const Case& c : cases) {
    try {
      c.act();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const BridgeError& e) {
      for (const char* m : c.mentions) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << c.what << ": " << e.what();
    }
  }
  EXPECT_EQ(java.call(probe, "count").asInt(), 2) << "the object is still usable";
}

// A listener that answers on the caller's thread (not a main-thread one).
class DirectListener : public bridge::JavaProxy {
 public:
  DirectListener() : JavaProxy(kProbeListener) {}
  JavaValue invoke(const std::string& method, const JavaArgs& args) override {
    if (method == "transform") return args.at(0).asInt() + 1;
    if (method == "boom") throw BridgeError("boom from the game");
    throw BridgeError("unexpected " + method);
  }
};

TYPED_TEST_P(BridgeContract, ProxiesAnswerAndThrowBackToJava) {
  auto java = this->java();
  JavaObject listener = java.implement(std::make_shared<DirectListener>());
  EXPECT_EQ(listener.className(), kProbeListener);
  EXPECT_EQ(java.callStatic(kProbe, "callAndReturn", {listener, 20}).asInt(), 21);
  EXPECT_NE(java.callStatic(kProbe, "callThrowing", {listener}).asString().find("boom from the game"), std::string::npos);
  EXPECT_TRUE(java.call(java.callStatic(kProbe, "echo", {listener}).asObject(), "equals", {listener}).asBool());
}

// Callbacks from the backend's own threads reach game state only through the main-thread queue.
class CountingListener : public bridge::MainThreadProxy {
 public:
  CountingListener(MainThreadQueue::Poster post, int threads, std::thread::id mainThread)
      : MainThreadProxy(kProbeListener, std::move(post)), seen(std::size_t(threads)), mainThread_(mainThread) {}
  std::vector<std::vector<int>> seen;  // main thread only: a race here is a fault TSan reports
  int done = 0, offMain = 0;

 protected:
  void onCall(const std::string& method, const JavaArgs& args) override {
    if (std::this_thread::get_id() != mainThread_) ++offMain;
    const auto t = std::size_t(args.at(0).asInt());
    if (method == "onCall") seen.at(t).push_back(args.at(1).asInt());
    else if (method == "onDone") ++done;
  }

 private:
  std::thread::id mainThread_;
};

TYPED_TEST_P(BridgeContract, CallbacksFromManyThreadsRunOnceEachOnTheMainThread) {
  constexpr int kThreads = 8, kCalls = 10000;
  auto java = this->java();
  World world;
  auto listener = std::make_shared<CountingListener>(world.mainThread().poster(), kThreads, std::this_thread::get_id());
  java.callStatic(kProbe, "callFromThreads", {java.implement(listener), kThreads, kCalls});
  for (int frame = 0; listener->done < kThreads && frame < 100000; ++frame) {
    world.frame(0.02);
    if (listener->done < kThreads) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_EQ(listener->done, kThreads);
  EXPECT_EQ(listener->offMain, 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(listener->seen[std::size_t(t)].size(), std::size_t(kCalls)) << "thread " << t;
    for (int i = 0; i < kCalls; ++i) ASSERT_EQ(listener->seen[std::size_t(t)][std::size_t(i)], i) << "thread " << t;
  }
}

TYPED_TEST_P(BridgeContract, RunnablesOnTheInterfaceThreadRunInOrderOffTheMainThread) {
  auto java = this->java();
  std::mutex m;
  std::vector<std::string> ran;  // under m
  std::vector<std::thread::id> threads;
  std::atomic<int> finished{0};
  auto note = [&](std::string what) {
    std::lock_guard lock(m);
    ran.push_back(std::move(what));
    threads.push_back(std::this_thread::get_id());
  };
  java.runOnInterfaceThread([&, java] {
    note("first");
    // Already on the interface thread: runs at once, before "first" goes on.
    java.runOnInterfaceThread([&] { note("nested"); });
    note("first.after");
    ++finished;
  });
  java.runOnInterfaceThread([&] {
    note("second");
    ++finished;
  });
  // A runnable handed to Java and run there.
  JavaObject r = java.runnable([&] {
    note("direct");
    ++finished;
  });
  java.call(r, "run");
  for (int i = 0; finished < 3 && i < 5000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(finished, 3);
  std::lock_guard lock(m);
  std::vector<std::string> posted;
  std::vector<std::thread::id> postedThreads;
  for (std::size_t i = 0; i < ran.size(); ++i)
    if (ran[i] != "direct") {
      posted.push_back(ran[i]);
      postedThreads.push_back(threads[i]);
    } else {
      EXPECT_EQ(threads[i], std::this_thread::get_id()) << "run() called directly runs on the caller's thread";
    }
  EXPECT_EQ(posted, (std::vector<std::string>{"first", "nested", "first.after", "second"}));
  for (auto id : postedThreads) {
    EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(id, postedThreads.front()) << "one interface thread";
  }
}

REGISTER_TYPED_TEST_SUITE_P(BridgeContract, ObjectsMethodsAndFields, FailuresNameWhatFailed,
                            ProxiesAnswerAndThrowBackToJava, CallbacksFromManyThreadsRunOnceEachOnTheMainThread,
                            RunnablesOnTheInterfaceThreadRunInOrderOffTheMainThread);

}  // namespace qp::test
