// One frame of the game's own Level 1, headless, as a player sees it: the menu scene with the
// level loaded on top through the level road (CoreController::StartGame), the cat walked to the
// door of its first room and standing in it, the press window shown over the door. Each frame
// runs exactly one physics step. The level stays in play for the whole run: its script waits
// on its first goal and the goals checklist asks it every frame, the countdown counts and shows
// the time, and the residents walk their routines; so that thousands of frames never end in a
// catch (a paused game) or in the time running out, the cat is kept uncatchable and the
// countdown is topped up before each frame.
//
//   BM_Level1Frame/0   the frame's logic alone (callbacks, routines, physics, floating windows)
//   BM_Level1Frame/1   the frame and the two draw lists the front end draws (world and interface)
//   BM_Level1Frame/2   the frame's logic with the level script and the goals checklist switched
//                      off, to show what they cost
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/SpriteDrawList.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiDrawList.h"
#include "game/GameRegistry.h"
#include "game/cat/PlayerMovement.h"
#include "game/cat/Player.h"
#include "game/core/CoreController.h"
#include "game/core/Goals.h"
#include "game/core/TimerTillLose.h"
#include "game/script/LevelEditor.h"

#ifndef QP_BENCH_CONTENT_DIR
#error "QP_BENCH_CONTENT_DIR must name the game's content folder"
#endif

namespace {

void BM_Level1Frame(benchmark::State& state) {
  const bool draw = state.range(0) == 1;
  const bool withoutScript = state.range(0) == 2;
  qp::game::registerComponents(qp::Registry::global());
  qp::MemoryPreferenceStore prefs;
  qp::setPreferences(&prefs);
  {
    qp::World world;
    qp::SceneManager& scenes = qp::SceneManager::of(world);
    scenes.setContentRoot(QP_BENCH_CONTENT_DIR);
    scenes.setWaitForLoads(true);
    std::string error;
    if (!scenes.loadBuildList(&error) || !scenes.loadScene(0, qp::LoadMode::Single, &error)) {
      state.SkipWithError(error.c_str());
      qp::setPreferences(nullptr);
      return;
    }
    const double dt = world.time().fixedDeltaTime;
    world.frame(dt);
    qp::game::CoreController::instance->StartGame(0);
    for (int i = 0; i < 200 && !qp::game::CoreController::instance->pauseAvalable; ++i) world.frame(dt);
    if (!qp::game::CoreController::instance->pauseAvalable) {
      state.SkipWithError("level 1 did not start");
    } else {
      for (int i = 0; i < 50; ++i) world.frame(dt);  // the level's own start-up is not measured
      // To the door on the first room's right wall, as the three-room walk scenario does.
      qp::SceneObject* cat = qp::game::PlayerMovement::instance->object();
      world.input().setAxis("Horizontal", 1);
      for (int i = 0; i < 300 && cat->position().x < -3.7f; ++i) world.frame(dt);
      world.input().setAxis("Horizontal", 0);
      for (int i = 0; i < 25; ++i) world.frame(dt);
      std::size_t drawn = 0;
      qp::game::Player* fate = qp::game::Player::instance.live();
      qp::game::TimerTillLose* countdown = qp::game::TimerTillLose::instance.live();
      if (!fate || !countdown) state.SkipWithError("level 1 has no cat or no countdown");
      if (withoutScript) {
        if (qp::game::LevelEditor::instance) qp::game::LevelEditor::instance->setEnabled(false);
        if (qp::game::Goals::Instance) qp::game::Goals::Instance->setEnabled(false);
      }
      const std::uint64_t stepsBefore = world.time().physicsStepCount;
      for (auto _ : state) {
        fate->immortal = true;
        countdown->timeInSeconds = 60;
        world.frame(dt);
        if (draw) {
          auto sprites = qp::collectSpriteDrawList(world);
          auto ui = qp::collectUiDrawList(world);
          drawn = sprites.size() + ui.size();
          benchmark::DoNotOptimize(sprites.data());
          benchmark::DoNotOptimize(ui.data());
        }
      }
      state.counters["drawn_items"] = double(drawn);
      // Shows that the frames measured were frames of play: one physics step each, game time
      // unscaled, no catch under way.
      state.counters["steps_per_frame"] =
          double(world.time().physicsStepCount - stepsBefore) / double(std::max<std::int64_t>(state.iterations(), 1));
      state.counters["time_scale"] = world.time().timeScale;
      state.counters["caught"] = fate && fate->catcher ? 1 : 0;
    }
  }
  qp::setPreferences(nullptr);
}

}  // namespace

BENCHMARK(BM_Level1Frame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
