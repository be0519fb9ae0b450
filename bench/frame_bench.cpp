// Cost of one World::frame dominated by component callbacks: N components that each do a
// little work per frame and per physics step. dt is one fixed step, so each frame makes
// exactly one physics step and 2N overridden callbacks.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace {

class BenchTicker : public qp::Component {
 public:
  std::uint64_t frames = 0;
  std::uint64_t steps = 0;
  void onFrame() override { ++frames; }
  void onPhysicsStep() override { ++steps; }

 protected:
};

void BM_FrameCallbacks(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  qp::World world;
  std::vector<BenchTicker*> tickers;
  tickers.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    tickers.push_back(world.createObject("Ticker")->addComponent<BenchTicker>());
  const double dt = world.time().fixedDeltaTime;
  world.frame(dt);  // first-active callbacks are not what we measure

  for (auto _ : state) {
    world.frame(dt);
    benchmark::ClobberMemory();
  }

  // Every callback must really have run: one frame and one step per iteration, plus warm-up.
  const std::uint64_t expected = state.iterations() + 1;
  for (const BenchTicker* t : tickers)
    if (t->frames != expected || t->steps != expected) {
      state.SkipWithError("a callback was skipped");
      return;
    }

  // Seconds of frame time per overridden callback; shown as e.g. "8ns".
  state.counters["per_callback"] =
      benchmark::Counter(static_cast<double>(2 * n), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_FrameCallbacks)->Arg(100)->Arg(1000)->Arg(10000);
