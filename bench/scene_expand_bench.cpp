// Expanding scene files whose objects nest deep: a chain of N objects, each the only child of
// the one before, read and expanded (parseSceneText). Each level is copied once, so the time
// grows linearly with N; the complexity fit that Google Benchmark prints (BigO, RMS) shows it.
// A chain 10,000 deep is refused by the nesting limit: its benchmark times the refusal.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/scene/SceneFile.h"

namespace {

// Objects with a component each, so that a level copies more than a name.
std::string childChain(int depth) {
  std::string s = R"({"format": 1, "objects": [)";
  for (int i = 0; i < depth; ++i) {
    s += R"({"name": "N", "position": [1, 2, 3], "components": [{"type": "Room", "fields": {"size": [4, 5]}}])";
    if (i + 1 < depth) s += R"(, "children": [)";
  }
  for (int i = 0; i < depth; ++i) s += i + 1 < depth ? "}]" : "}";
  return s + "]}";
}

void BM_ExpandChildChain(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  const std::string text = childChain(depth);
  for (auto _ : state) {
    qp::SceneSource src = qp::parseSceneText(text, "chain.json", "");
    if (!src.ok()) state.SkipWithError("the chain did not expand");
    benchmark::DoNotOptimize(src.objects);
  }
  state.SetComplexityN(depth);
  state.counters["objects"] = depth;
}
BENCHMARK(BM_ExpandChildChain)->RangeMultiplier(2)->Range(25, 200)->Complexity();

void BM_RefuseChildChainBeyondTheLimit(benchmark::State& state) {
  const std::string text = childChain(10000);
  for (auto _ : state) {
    qp::SceneSource src = qp::parseSceneText(text, "chain.json", "");
    if (src.ok()) state.SkipWithError("a chain 10,000 deep was accepted");
    benchmark::DoNotOptimize(src.errors);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RefuseChildChainBeyondTheLimit);

}  // namespace
