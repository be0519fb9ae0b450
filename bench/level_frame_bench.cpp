// One frame of the game's own levels, headless, as a player sees them: the menu scene with the
// level loaded on top through the level road (CoreController::StartGame). Each frame runs
// exactly one physics step. The level stays in play for the whole run: its script waits on its
// goals and the goals checklist asks it every frame, the countdown counts and shows the time,
// and the residents walk their routines; so that thousands of frames never end in a catch (a
// paused game) or in the time running out, the cat is kept uncatchable and the countdown is
// topped up before each frame.
//
//   BM_Level1Frame/0   level 1 with the cat walked to the door of its first room and standing
//                      in it, the press window shown: the frame's logic alone (callbacks,
//                      routines, physics, floating windows)
//   BM_Level1Frame/1   the same frame and the two draw lists the front end draws (world and
//                      interface)
//   BM_Level1Frame/2   the frame's logic with the level script and the goals checklist switched
//                      off, to show what they cost
//   BM_LargestLevelFrame/0, /1   the level of the build list with the most objects (found when
//                      the benchmark starts, so a bigger new level takes its place), the cat
//                      standing where it starts: logic alone, and with the draw lists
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

// The game started headless on the menu scene, for one benchmark.
class Game {
 public:
  explicit Game(benchmark::State& state) : state_(state) {
    qp::game::registerComponents(qp::Registry::global());
    qp::setPreferences(&prefs_);
    scenes().setContentRoot(QP_BENCH_CONTENT_DIR);
    scenes().setWaitForLoads(true);
    std::string error;
    if (!scenes().loadBuildList(&error) || !scenes().loadScene(0, qp::LoadMode::Single, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    world_.frame(dt());
    ok_ = true;
  }
  ~Game() { qp::setPreferences(nullptr); }

  bool ok() const { return ok_; }
  qp::World& world() { return world_; }
  qp::SceneManager& scenes() { return qp::SceneManager::of(world_); }
  double dt() const { return world_.time().fixedDeltaTime; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world_.frame(dt());
  }

  // The level index whose scene has the most objects, each level loaded once and unloaded.
  int largestLevel(std::size_t& objects) {
    int best = 0;
    objects = 0;
    const int levels = qp::game::CoreController::instance->maxLevel + 1;
    for (int level = 0; level < levels; ++level) {
      const int index = qp::game::levelBuildIndex(level);
      if (index >= static_cast<int>(scenes().buildList().size())) break;
      std::string error;
      qp::Scene* scene = scenes().loadScene(index, qp::LoadMode::Additive, &error);
      if (!scene) continue;
      std::size_t n = 0;
      for (const auto& r : scene->roots()) r->visit([&](qp::SceneObject&) { ++n; });
      if (n > objects) {
        objects = n;
        best = level;
      }
      scenes().unloadSceneAsync(scene);
      world_.flushDestroyed();
      world_.frame(0);
    }
    return best;
  }

  // Starts a level through the level road and runs its own start-up (not measured).
  bool startLevel(int level) {
    qp::game::CoreController::instance->StartGame(level);
    for (int i = 0; i < 200 && !qp::game::CoreController::instance->pauseAvalable; ++i) world_.frame(dt());
    if (!qp::game::CoreController::instance->pauseAvalable) {
      state_.SkipWithError(("level " + std::to_string(level + 1) + " did not start").c_str());
      return false;
    }
    frames(50);
    return true;
  }

  // The measured frames, with the draw lists when `draw`; the counters show that they were
  // frames of play: one physics step each, game time unscaled, no catch under way.
  void measure(bool draw) {
    qp::game::Player* fate = qp::game::Player::instance.live();
    qp::game::TimerTillLose* countdown = qp::game::TimerTillLose::instance.live();
    if (!fate || !countdown) {
      state_.SkipWithError("the level has no cat or no countdown");
      return;
    }
    std::size_t drawn = 0;
    const std::uint64_t stepsBefore = world_.time().physicsStepCount;
    for (auto _ : state_) {
      fate->immortal = true;
      countdown->timeInSeconds = 60;
      world_.frame(dt());
      if (draw) {
        auto sprites = qp::collectSpriteDrawList(world_);
        auto ui = qp::collectUiDrawList(world_);
        drawn = sprites.size() + ui.size();
        benchmark::DoNotOptimize(sprites.data());
        benchmark::DoNotOptimize(ui.data());
      }
    }
    state_.counters["drawn_items"] = double(drawn);
    state_.counters["steps_per_frame"] = double(world_.time().physicsStepCount - stepsBefore) /
                                         double(std::max<std::int64_t>(state_.iterations(), 1));
    state_.counters["time_scale"] = world_.time().timeScale;
    state_.counters["caught"] = fate->catcher ? 1 : 0;
  }

 private:
  benchmark::State& state_;
  qp::MemoryPreferenceStore prefs_;
  qp::World world_;
  bool ok_ = false;
};

void BM_Level1Frame(benchmark::State& state) {
  Game game(state);
  if (!game.ok() || !game.startLevel(0)) return;
  // To the door on the first room's right wall, as the three-room walk scenario does.
  qp::SceneObject* cat = qp::game::PlayerMovement::instance->object();
  game.world().input().setAxis("Horizontal", 1);
  for (int i = 0; i < 300 && cat->position().x < -3.7f; ++i) game.frames(1);
  game.world().input().setAxis("Horizontal", 0);
  game.frames(25);
  if (state.range(0) == 2) {
    if (qp::game::LevelEditor::instance) qp::game::LevelEditor::instance->setEnabled(false);
    if (qp::game::Goals::Instance) qp::game::Goals::Instance->setEnabled(false);
  }
  game.measure(state.range(0) == 1);
}

void BM_LargestLevelFrame(benchmark::State& state) {
  Game game(state);
  if (!game.ok()) return;
  std::size_t objects = 0;
  const int level = game.largestLevel(objects);
  if (!game.startLevel(level)) return;
  game.measure(state.range(0) == 1);
  state.counters["level"] = level + 1;
  state.counters["objects"] = double(objects);
}

}  // namespace

BENCHMARK(BM_Level1Frame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargestLevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
