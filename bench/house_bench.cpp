// One frame of the house with the game's own components: the cat (its movement step steering
// back and forth through 16 rooms, its blocking ray, its interaction and fate) and N breakable
// objects (trigger boxes with their stay, enter and per-frame logic) spread over the rooms.
// Each frame runs exactly one physics step, so the figure is the cost of a step with
// everything that comes with it.
//
//   BM_HouseFrame/N   N = 10, 1,000, 100,000 breakables
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_house.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/world/Destruction.h"

namespace {

using namespace qp;
using namespace qp::game;

constexpr int kRooms = 16;
constexpr float kRoomWidth = 10;
constexpr int kCatLayer = 0, kElementLayer = 1;

struct House {
  World world;
  PlayerMovement* cat = nullptr;

  explicit House(int n) {
    Physics& physics = Physics::of(world);
    physics.setCellSize(2);
    physics.setLayerCollision(kElementLayer, kElementLayer, false);
    bench::Xorshift rng{0x85EBCA6Bu};
    bench::BenchHouse house = bench::buildHouse(world, kRooms, kRoomWidth);
    for (int i = 0; i < n; ++i)
      bench::addTriggerElement(world, house, i, "Vase", rng, kElementLayer)->object()->addComponent<Destruction>()->delay = 2;
    cat = bench::addCat(world, house.floor, {0.5f, 0.5f, 1}, kCatLayer, 3);
    world.frame(world.time().fixedDeltaTime);  // every box is new: the first step tests them all
  }

  // Steers right until the far wall, then left, as a player walking the house would.
  void steer() {
    const float x = cat->object()->position().x;
    float axis = world.input().getAxisRaw("Horizontal");
    if (axis == 0 || x > kRooms * kRoomWidth - 1) axis = x > kRooms * kRoomWidth - 1 ? -1.0f : 1.0f;
    if (x < 1) axis = 1;
    world.input().setAxis("Horizontal", axis);
  }
};

void BM_HouseFrame(benchmark::State& state) {
  House house(int(state.range(0)));
  const double dt = house.world.time().fixedDeltaTime;
  for (auto _ : state) {
    house.steer();
    house.world.frame(dt);
    benchmark::ClobberMemory();
  }
  state.counters["elements"] = double(state.range(0));
  state.counters["pairs"] = double(Physics::of(house.world).pairCount());
}

}  // namespace

BENCHMARK(BM_HouseFrame)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
