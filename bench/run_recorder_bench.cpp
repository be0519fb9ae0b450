// What recording a run adds to a frame (the goal: at most 1 µs). The same input goes into an
// empty world's input each frame, once with no recorder and once with one that records it, and
// the frame ends as the world ends it (the recorder's frame-end check). The difference between
// the two is the recording's cost.
//
//   BM_InputAndFrameEnd/<recording>/<changes>  recording 0 or 1; changes of the input a frame:
//     0  a frame in which nothing changes (the cat walking on, a held key)
//     1  one change (a key down or up)
//     4  a busy frame: a pointer move, an axis and two buttons
#include <benchmark/benchmark.h>

#include "engine/appsupport/Application.h"
#include "engine/core/World.h"
#include "engine/scenario/RunRecorder.h"
#include "engine/ui/PointerEvents.h"

namespace {

using namespace qp;

void BM_InputAndFrameEnd(benchmark::State& state) {
  const bool recording = state.range(0) == 1;
  const int changes = static_cast<int>(state.range(1));
  World world;
  PointerEvents pointer(world);
  RunRecorder* recorder = nullptr;
  if (recording) {
    recorder = &world.extension<RunRecorder>();
    recorder->watchPointer(pointer);
    recorder->beginRun(RunStart{});
  }
  world.time().unscaledDeltaTime = 1.0 / 60;
  Input& input = world.input();
  std::uint64_t frame = 0;
  for (auto _ : state) {
    const bool odd = (++frame & 1) != 0;
    if (changes >= 1) input.setButton("Action", odd);
    if (changes >= 4) {
      input.setAxis("Horizontal", odd ? 1.0f : 0.0f);
      input.setButton("Cancel", !odd);
      // The pointer goes through the recorder only: hit testing is the game's cost, not its.
      if (recorder) recorder->pointerEvent(PointerObserver::Kind::Move, {static_cast<float>(frame % 1920), 500}, 0);
    }
    if (recorder) recorder->frameEnded(world);
    input.endFrame();
    benchmark::DoNotOptimize(input);
  }
  if (recorder) state.counters["events"] = static_cast<double>(recorder->events().size());
}
BENCHMARK(BM_InputAndFrameEnd)->ArgsProduct({{0, 1}, {0, 1, 4}});

}  // namespace
