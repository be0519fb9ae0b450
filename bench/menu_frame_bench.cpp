// One frame of the real menu scene, headless: the managers' callbacks, the three floating
// windows placed over moving world points, and the interface's draw list (what the front end
// draws each frame). The scene is the game's own content/scenes/MenuScene.json.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiDrawList.h"
#include "game/GameRegistry.h"
#include "game/ui/UIController.h"

#ifndef QP_BENCH_CONTENT_DIR
#error "QP_BENCH_CONTENT_DIR must name the game's content folder"
#endif

namespace {

void BM_MenuFrame(benchmark::State& state) {
  qp::game::registerComponents(qp::Registry::global());
  qp::World world;
  qp::SceneManager::of(world).setContentRoot(QP_BENCH_CONTENT_DIR);
  std::string error;
  if (!qp::SceneManager::of(world).loadSceneFile(std::string(QP_BENCH_CONTENT_DIR) + "/scenes/MenuScene.json",
                                    qp::LoadMode::Single, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  world.frame(0.02);
  // The gameplay interface with all three floating windows open, as during play.
  auto& ui = *qp::game::UIController::instance;
  ui.ActivateGameplayMenu();
  qp::game::WindowUI* windows[] = {ui.pressAction.get(), ui.progressAction.get(), ui.componentRequired.get()};
  for (auto* w : windows) w->OpenWindow();
  world.frame(0.02);

  std::size_t drawn = 0;
  float x = 0;
  for (auto _ : state) {
    x += 0.01f;
    for (auto* w : windows) w->SetWindowPosition({x, 1, 0});
    world.frame(1.0 / 60);
    auto list = qp::collectUiDrawList(world);
    drawn = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["drawn_items"] = static_cast<double>(drawn);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
