// Cost of one World::frame with N mice in one room, their bait laid, while the cat goes in and
// out of the room and hides in it and out of it again, every 25 frames: the mice run out to
// their spots, run home, hold still and count down their scare time (long enough never to run
// out), each with its trigger box. Each mouse runs in a lane of its own (a level has one or two
// mice; a crowd of overlapping triggers would measure their pairs instead). The figure is the
// whole frame divided by N. dt is one fixed
// step, so each frame makes exactly one physics step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/ai/Mouse_AI.h"
#include "game/world/InventoryAction.h"
#include "game/world/InventoryElement.h"
#include "bench_house.h"

namespace {

using namespace qp;
using namespace qp::game;

void BM_MiceFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  bench::BenchHouse house = bench::buildHouse(world, 2, 20);
  Room* den = house.rooms[0]->getComponent<Room>();
  Room* elsewhere = house.rooms[1]->getComponent<Room>();
  PlayerMovement* cat = bench::addCat(world, house.floor, {0.8f, 0.6f, 1}, 0, 3);
  cat->object()->setPosition({30, 2, 0});  // out of every mouse's reach

  SceneObject* baitObject = world.createObject("Bait");
  baitObject->addComponent<AudioSource>();
  auto* bait = baitObject->addComponent<InventoryAction>();
  SceneObject* cheeseObject = world.createObject("Cheese");
  cheeseObject->addComponent<AudioSource>();
  auto* cheese = cheeseObject->addComponent<InventoryElement>();
  bench::Xorshift rng{12345};
  std::vector<Mouse_AI*> mice;
  for (int i = 0; i < n; ++i) {
    const float home = 2 + 16 * rng.unit(), out = 2 + 16 * rng.unit(), lane = 1 + 0.5f * static_cast<float>(i);
    SceneObject* spot = world.createObject("Spot");
    spot->setPosition({out, lane, 0});
    SceneObject* m = world.createObject("Mouse");
    m->setActive(false);
    m->setPosition({home, lane, 0});
    SceneObject* body = world.createObject("Body", m);
    auto* box = m->addComponent<BoxCollider>();
    box->setTrigger(true);
    box->setSize({0.4f, 0.4f, 1});
    auto* mouse = m->addComponent<Mouse_AI>();
    mouse->myAction = Ref<InventoryAction>(bait);
    mouse->actionPointMove = Ref<SceneObject>(spot);
    mouse->giveToPlayer = Ref<InventoryElement>(cheese);
    mouse->body = Ref<SceneObject>(body);
    mouse->myRoom = Ref<Room>(den);
    mouse->scareTimer = 1e9f;
    m->setActive(true);
    mice.push_back(mouse);
  }
  bait->Complete();
  world.frame(world.time().fixedDeltaTime);

  std::uint64_t frame = 0;
  for (auto _ : state) {
    // Away, seen, hidden, seen: the four moods of the mice in turn.
    switch ((frame++ / 25) % 4) {
      case 0: cat->currentRoom = Ref<Room>(elsewhere); break;
      case 1: cat->currentRoom = Ref<Room>(den); cat->fullStealth = false; break;
      case 2: cat->fullStealth = true; break;
      default: cat->fullStealth = false; break;
    }
    world.frame(world.time().fixedDeltaTime);
  }
  for (const Mouse_AI* m : mice)
    if (m->completeAll || m->die) state.SkipWithError("a mouse came out for good");
  state.counters["per_mouse"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_MiceFrame)->Arg(1)->Arg(100)->Arg(1000);

}  // namespace
