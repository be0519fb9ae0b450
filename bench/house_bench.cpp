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

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerInteraction.h"
#include "game/cat/PlayerMovement.h"
#include "game/world/Destruction.h"
#include "game/world/Room.h"

namespace {

using namespace qp;
using namespace qp::game;

constexpr int kRooms = 16;
constexpr float kRoomWidth = 10;
constexpr int kCatLayer = 0, kElementLayer = 1;

struct House {
  World world;
  PlayerMovement* cat = nullptr;
  std::vector<Room*> rooms;

  explicit House(int n) {
    Physics& physics = Physics::of(world);
    physics.setCellSize(2);
    physics.setLayerCollision(kElementLayer, kElementLayer, false);
    std::uint32_t rng = 0x85EBCA6Bu;
    auto unit = [&] {
      rng ^= rng << 13;
      rng ^= rng >> 17;
      rng ^= rng << 5;
      return float(rng >> 8) / 16777216.0f;
    };
    // One long floor, so the cat walks the whole house without doors.
    SceneObject* house = world.createObject("House");
    house->addComponent<BoxCollider2D>()->size = {kRooms * kRoomWidth, 4};
    house->setPosition({kRooms * kRoomWidth / 2, 2, 0});
    Room* floor = house->addComponent<Room>();
    for (int r = 0; r < kRooms; ++r) {
      SceneObject* room = world.createObject("Room");
      room->setPosition({kRoomWidth * r, 0, 0});
      rooms.push_back(room->addComponent<Room>());
    }
    for (int i = 0; i < n; ++i) {
      SceneObject* e = world.createObject("Vase", rooms[i % kRooms]->object());
      e->setLocalPosition({1 + 8 * unit(), 0.5f + 3 * unit(), 0});
      auto* box = e->addComponent<BoxCollider>();
      box->setTrigger(true);
      box->setLayer(kElementLayer);
      e->addComponent<Destruction>()->delay = 2;
    }
    SceneObject* c = world.createObject("Cat");
    c->setTag("Player");
    c->setPosition({0.5f, 2, 0});
    c->addComponent<Rigidbody>();
    auto* box = c->addComponent<BoxCollider>();
    box->setSize({0.5f, 0.5f, 1});
    box->setLayer(kCatLayer);
    c->addComponent<Player>();
    cat = c->addComponent<PlayerMovement>();  // initialised at once, with no start room yet
    cat->speed = 3;                           // units a second at full steering
    cat->smoothSpeed = 50;
    cat->SetStartRoom(floor);
    c->addComponent<PlayerInteraction>();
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
