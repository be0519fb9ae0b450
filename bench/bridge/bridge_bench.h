#pragma once
// What a bridge call costs on a backend: a static call, an instance call, and a listener's call
// handed to the main thread and run by a frame (in batches of 1000). The same benchmarks run on
// the in-process backend (engine_bench) and the embedded JVM (bridge_jni_bench).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "engine/bridge/JavaBridge.h"
#include "engine/core/World.h"

namespace qp::bench {

using BackendFactory = std::function<std::shared_ptr<bridge::BridgeBackend>()>;

inline void staticCall(benchmark::State& state, const BackendFactory& make) {
  bridge::JavaBridge java(make());
  for (auto _ : state)
    benchmark::DoNotOptimize(java.callStatic("com.durodov.virevuz.ViRevuzSDK", "isValidPositionID", {"60419"}).asBool());
}

inline void instanceCall(benchmark::State& state, const BackendFactory& make) {
  bridge::JavaBridge java(make());
  bridge::JavaObject center = java.callStatic("cn.dazad.operate.OperateCenter", "getInstance").asObject();
  for (auto _ : state) benchmark::DoNotOptimize(java.call(center, "isLogin").asBool());
}

class CountingProxy : public bridge::MainThreadProxy {
 public:
  using MainThreadProxy::MainThreadProxy;
  int calls = 0;

 protected:
  void onCall(const std::string&, const bridge::JavaArgs&) override { ++calls; }
};

inline void listenerToMainThread(benchmark::State& state, const BackendFactory& make) {
  bridge::JavaBridge java(make());
  World world;
  auto proxy = std::make_shared<CountingProxy>("cn.dazad.operate.OpeResultListener", world.mainThread().poster());
  bridge::JavaObject listener = java.implement(proxy);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) java.call(listener, "onResult", {i, "result"});
    world.frame(0.02);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  if (proxy->calls != state.iterations() * 1000) state.SkipWithError("a listener call was lost");
}

}  // namespace qp::bench
