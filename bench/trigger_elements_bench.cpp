// The game's own trigger path: N interaction elements (trigger boxes whose component hears the
// stays of whoever stands inside, as doors, breakables and hiding spots do) spread through a
// house of 16 rooms, with the cat walking from one end to the other and four residents pacing
// their rooms. Each iteration is one whole walk through a house built fresh, so the first touch
// of every element is part of the figure, not only the steady state after it. Each frame runs
// exactly one physics step.
//
//   BM_TriggerElements/N   N = 1,000 to 100,000 elements; per_element_step is the cost of one
//                          physics step divided by N
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench_house.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/InteractionElement.h"

namespace {

using namespace qp;
using namespace qp::game;

constexpr int kRooms = 16;
constexpr float kRoomWidth = 10;
constexpr float kHouseWidth = kRooms * kRoomWidth;
constexpr int kCatLayer = 0, kElementLayer = 1, kResidentLayer = 2;
constexpr int kResidents = 4;
constexpr std::int64_t kMaxStepsPerWalk = 10000;  // about 7 times the walk

// A resident pacing its stretch of the house: a body moved every step, tagged as the enemies are.
class Pacer : public Component {
 public:
  float from = 0, to = 0, speed = 1.5f;

  void onPhysicsStep() override {
    Rigidbody* body = getComponent<Rigidbody>();
    Vec3 p = object()->position();
    if ((p.x >= to && speed > 0) || (p.x <= from && speed < 0)) speed = -speed;
    p.x += speed * float(time().fixedDeltaTime);
    body->MovePosition(p);
  }
};

struct House {
  World world;
  PlayerMovement* cat = nullptr;

  explicit House(int n) {
    Physics& physics = Physics::of(world);
    physics.setCellSize(2);
    physics.setLayerCollision(kElementLayer, kElementLayer, false);
    physics.setLayerCollision(kResidentLayer, kResidentLayer, false);
    physics.setLayerCollision(kCatLayer, kResidentLayer, false);
    bench::Xorshift rng{0x9E3779B9u};
    bench::BenchHouse house = bench::buildHouse(world, kRooms, kRoomWidth);
    for (int i = 0; i < n; ++i) {
      BoxCollider* box = bench::addTriggerElement(world, house, i, "Element", rng, kElementLayer);
      box->setSize({0.8f, 0.8f, 1});
      box->object()->addComponent<InteractionElement>();
    }
    for (int r = 0; r < kResidents; ++r) {
      SceneObject* o = world.createObject("Resident");
      o->setTag("Enemy");
      const float x0 = kHouseWidth * float(r) / kResidents;
      o->setPosition({x0 + 1, 1.5f, 0});
      o->addComponent<Rigidbody>();
      auto* box = o->addComponent<BoxCollider>();
      box->setSize({0.6f, 0.4f, 2});  // the residents' boxes of the game's own levels
      box->setLayer(kResidentLayer);
      auto* pacer = o->addComponent<Pacer>();
      pacer->from = x0 + 1;
      pacer->to = x0 + kHouseWidth / kResidents - 1;
    }
    // The cat's box of the game's own levels.
    cat = bench::addCat(world, house.floor, {0.8f, 0.4f, 2}, kCatLayer, 6);
    world.input().setAxis("Horizontal", 1);
    world.frame(world.time().fixedDeltaTime);  // every box is new: the first step tests them all
  }
};

void BM_TriggerElements(benchmark::State& state) {
  const int n = int(state.range(0));
  std::int64_t steps = 0;
  double pairs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto house = std::make_unique<House>(n);
    const double dt = house->world.time().fixedDeltaTime;
    state.ResumeTiming();
    // One walk from the left wall to the right one, touching every element on the way.
    std::int64_t walked = 0;
    while (house->cat->object()->position().x < kHouseWidth - 1 && walked < kMaxStepsPerWalk) {
      house->world.frame(dt);
      ++walked;
      pairs += double(Physics::of(house->world).pairCount());
    }
    steps += walked;
    if (walked == kMaxStepsPerWalk) {
      state.SkipWithError("the cat did not reach the far wall");
      return;
    }
    state.PauseTiming();
    house.reset();
    state.ResumeTiming();
  }
  state.counters["elements"] = double(n);
  state.counters["steps_per_walk"] = double(steps) / double(state.iterations());
  state.counters["stays_per_step"] = pairs / double(steps);
  state.counters["per_element_step"] =
      benchmark::Counter(double(steps) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_TriggerElements)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
