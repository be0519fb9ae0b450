// Cost of resuming routines that wait for the next frame, as World::frame does it. The figure
// is the whole frame divided by the routine count: the frame's fixed cost (one physics step
// that scans the routine list without resuming, the component passes) is included.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace {

// Owns the routines; does nothing itself.
class BenchRoutineOwner : public qp::Component {};

// A free function taking its argument by value, so nothing dangles across suspensions.
qp::Routine tickEveryFrame(std::uint64_t* counter) {
  for (;;) {
    ++*counter;
    co_await qp::NextFrame();
  }
}

void BM_RoutineResumes(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  qp::World world;
  auto* owner = world.createObject("Owner")->addComponent<BenchRoutineOwner>();
  std::vector<std::uint64_t> counters(n, 0);
  for (std::size_t i = 0; i < n; ++i) owner->startRoutine(tickEveryFrame(&counters[i]));
  const double dt = world.time().fixedDeltaTime;
  world.frame(dt);

  for (auto _ : state) {
    world.frame(dt);
    benchmark::ClobberMemory();
  }

  // Started (one pass), warm-up frame, then one resume per iteration.
  const std::uint64_t expected = state.iterations() + 2;
  for (std::uint64_t c : counters)
    if (c != expected) {
      state.SkipWithError("a routine was not resumed every frame");
      return;
    }

  state.counters["per_resume"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_RoutineResumes)->Arg(100)->Arg(1000)->Arg(10000);
