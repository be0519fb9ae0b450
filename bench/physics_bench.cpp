// Cost of one physics step in a house of 16 rooms (10 units wide, 4 high): the cat walking
// back and forth with a body and a solid box, casting its blocking ray ahead every step, and N
// interaction elements (1 x 1 trigger boxes, each with a listener for its stay callbacks)
// spread over the rooms as children of their room. Optionally M residents (trigger boxes)
// walk too.
//
//   BM_PhysicsStep       the cat's move and ray, then the collision step itself
//   BM_FrameWithPhysics  a whole World::frame: also the engine's per-component passes
//   BM_EveryBoxMoved     every element is reported moved each step (what a broadphase that
//                        re-reads and re-tests everything each step would pay)
//   BM_CellSize          the dense case with the broadphase's cell size (third argument, in
//                        tenths of a unit)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_random.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace qp;

constexpr int kRooms = 16;
constexpr int kPlayerLayer = 0, kElementLayer = 1, kResidentLayer = 2;

using bench::Xorshift;

class StayCounter : public Component {
 public:
  std::uint64_t stays = 0;
  void onTriggerStay(Collider&) override { ++stays; }

 protected:
};

// Walks from one end of the house to the other and back, 1/16 unit a step, and casts the
// blocking ray 3 units ahead, as the cat's movement does.
class BenchCat : public Component {
 public:
  Rigidbody* body = nullptr;
  float dir = 1;
  std::uint64_t rayHits = 0;

  void step() {
    Vec3 p = body->position();
    if (p.x > kRooms * 10 - 1) dir = -1;
    if (p.x < 1) dir = 1;
    RaycastHit hit;
    if (Physics::Raycast(p, {dir, 0, 0}, 3, hit)) ++rayHits;
    body->MovePosition(p + Vec3{dir / 16, 0, 0});
  }
};

class BenchResident : public Component {
 public:
  float dir = 1;
  void step() {
    Vec3 p = object()->position();
    if (p.x > kRooms * 10 - 1) dir = -1;
    if (p.x < 1) dir = 1;
    object()->setPosition(p + Vec3{dir * 0.04f, 0, 0});
  }
};

struct House {
  World world;
  BenchCat* cat = nullptr;
  std::vector<BenchResident*> residents;
  std::vector<SceneObject*> elements;
  std::vector<StayCounter*> counters;

  House(int n, int m, float cellSize = 2) {
    Physics& physics = Physics::of(world);
    physics.setCellSize(cellSize);
    physics.setLayerCollision(kElementLayer, kElementLayer, false);
    physics.setLayerCollision(kResidentLayer, kResidentLayer, false);
    physics.setLayerCollision(kPlayerLayer, kResidentLayer, false);
    Xorshift rng{0x85EBCA6Bu};
    std::vector<SceneObject*> rooms;
    for (int r = 0; r < kRooms; ++r) {
      rooms.push_back(world.createObject("Room"));
      rooms.back()->setPosition({10.0f * r, 0, 0});
    }
    for (int i = 0; i < n; ++i) {
      SceneObject* e = world.createObject("Element", rooms[i % kRooms]);
      e->setLocalPosition({1 + 8 * rng.unit(), 0.5f + 3 * rng.unit(), 0});
      auto* box = e->addComponent<BoxCollider>();
      box->setTrigger(true);
      box->setLayer(kElementLayer);
      counters.push_back(e->addComponent<StayCounter>());
      elements.push_back(e);
    }
    for (int i = 0; i < m; ++i) {
      SceneObject* o = world.createObject("Resident");
      o->setPosition({1 + (kRooms * 10 - 2) * rng.unit(), 0.75f + 2.5f * rng.unit(), 0});
      auto* box = o->addComponent<BoxCollider>();
      box->setSize({0.5f, 1.5f, 1});
      box->setTrigger(true);
      box->setLayer(kResidentLayer);
      residents.push_back(o->addComponent<BenchResident>());
    }
    SceneObject* c = world.createObject("Player");
    c->setTag("Player");
    c->setPosition({0.5f, 2, 0});
    cat = c->addComponent<BenchCat>();
    cat->body = c->addComponent<Rigidbody>();
    auto* box = c->addComponent<BoxCollider>();
    box->setSize({0.5f, 0.5f, 1});
    box->setLayer(kPlayerLayer);
    world.frame(world.time().fixedDeltaTime);  // every box is new: the first step tests them all
  }

  void move() {
    cat->step();
    for (auto* r : residents) r->step();
  }
  std::uint64_t stays() const {
    std::uint64_t n = 0;
    for (auto* c : counters) n += c->stays;
    return n;
  }
};

void report(benchmark::State& state, const House& house, std::size_t colliders) {
  state.counters["per_collider"] = benchmark::Counter(
      double(colliders), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["pairs"] = double(Physics::of(const_cast<World&>(house.world)).pairCount());
  state.counters["stays_per_step"] = double(house.stays()) / double(state.iterations() + 1);
}

// The residents move, then one physics step runs on its own.
void runSteps(benchmark::State& state, House& house) {
  Physics& physics = Physics::of(house.world);
  for (auto _ : state) {
    house.move();
    physics.physicsStep(house.world);
    benchmark::ClobberMemory();
  }
  report(state, house, std::size_t(state.range(0) + state.range(1) + 1));
}

void BM_PhysicsStep(benchmark::State& state) {
  House house(int(state.range(0)), int(state.range(1)));
  runSteps(state, house);
}

void BM_FrameWithPhysics(benchmark::State& state) {
  const int n = int(state.range(0)), m = int(state.range(1));
  House house(n, m);
  const double dt = house.world.time().fixedDeltaTime;
  for (auto _ : state) {
    house.move();
    house.world.frame(dt);
    benchmark::ClobberMemory();
  }
  report(state, house, std::size_t(n + m + 1));
}

void BM_EveryBoxMoved(benchmark::State& state) {
  const int n = int(state.range(0)), m = int(state.range(1));
  House house(n, m);
  Physics& physics = Physics::of(house.world);
  for (auto _ : state) {
    house.move();
    for (SceneObject* e : house.elements) e->setLocalPosition(e->localPosition());
    physics.physicsStep(house.world);
    benchmark::ClobberMemory();
  }
  report(state, house, std::size_t(n + m + 1));
}

void BM_CellSize(benchmark::State& state) {
  House house(int(state.range(0)), int(state.range(1)), float(state.range(2)) / 10);
  runSteps(state, house);
}

}  // namespace

BENCHMARK(BM_PhysicsStep)->Args({10, 0})->Args({1000, 0})->Args({100000, 0})->Args({1000, 100})->Args({100000, 100});
BENCHMARK(BM_FrameWithPhysics)->Args({10, 0})->Args({1000, 0})->Args({100000, 0});
BENCHMARK(BM_EveryBoxMoved)->Args({10, 0})->Args({1000, 0})->Args({100000, 0});
BENCHMARK(BM_CellSize)->ArgsProduct({{1000, 100000}, {100}, {5, 10, 20, 40}});
