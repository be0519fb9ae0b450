// Cost of one physics step of the peer house (the peer scenario, SCENARIO.md in the peer-house
// folder): 16 rooms, 8 breakables a room, N residents, the cat's ray every step, 3000 steps.
// Each iteration builds a fresh house (not timed), then times its whole run of 3000 frames of
// one physics step each (World::frame: the per-step callbacks, the collision step, the trigger
// callbacks and the engine's per-frame passes) and the reading of each step's stays and ray:
// the work of the window the peer times. `us_per_step` is that time over the 3000 steps; the
// totals are the run's counts, to be compared with the peer's (bench/peer-house.sh does).
//
//   BM_PeerHouse/empty     no residents, no breakables, no cat: the 15 doors only
//   BM_PeerHouse/N0        the breakables and the cat, no residents
//   BM_PeerHouse/N10 ...   N residents
//   BM_PeerHouse/..._heard the same house, but its doors and breakables hear the stays through a
//                          stay callback each (as the game's do) and the breakables' count them,
//                          instead of the meter reading the overlap counts
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/peer_house/PeerHouse.h"

namespace {

using namespace qp::peerhouse;

void BM_PeerHouse(benchmark::State& state, HouseParams params) {
  double perStepSum = 0;
  HouseTotals totals;
  for (auto _ : state) {
    PeerHouse house(params);
    const auto start = std::chrono::steady_clock::now();
    house.run();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    perStepSum += took.count() / params.steps;
    totals = house.totals();
    benchmark::DoNotOptimize(totals);
  }
  using benchmark::Counter;
  state.counters["us_per_step"] = Counter(perStepSum * 1e6, Counter::kAvgIterations);
  state.counters["enter"] = double(totals.enter);
  state.counters["exit"] = double(totals.exit);
  state.counters["stay"] = double(totals.stay);
  state.counters["door_enter"] = double(totals.doorEnter);
  state.counters["door_exit"] = double(totals.doorExit);
  state.counters["ray_hits"] = double(totals.rayHits);
}

HouseParams house(int residents, int perRoom = 8, bool cat = true, bool heard = false) {
  HouseParams p;
  p.staysHeard = heard;
  p.rooms = 16;
  p.residents = residents;
  p.breakablesPerRoom = perRoom;
  p.steps = 3000;
  p.cat = cat;
  return p;
}

}  // namespace

BENCHMARK_CAPTURE(BM_PeerHouse, empty, house(0, 0, false))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerHouse, N0, house(0))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerHouse, N10, house(10))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerHouse, N100, house(100))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerHouse, N1000, house(1000))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerHouse, N5000, house(5000))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerHouse, empty_heard, house(0, 0, false, true))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerHouse, N0_heard, house(0, 8, true, true))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerHouse, N10_heard, house(10, 8, true, true))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerHouse, N100_heard, house(100, 8, true, true))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerHouse, N1000_heard, house(1000, 8, true, true))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerHouse, N5000_heard, house(5000, 8, true, true))->UseManualTime()->Unit(benchmark::kMillisecond);
