// Cost of one World::frame with N residents walking looping routines through a house of 16
// rooms in a row: door paths, door passages, walking along the rooms' lines, acting at spots,
// the body's turn, the animator and the watch for a hidden cat. The figure is the whole frame
// divided by N. dt is one fixed step, so each frame makes exactly one physics step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/ai/AI_InteractionElement.h"
#include "game/ai/EnemyNPC_AI.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerInteraction.h"
#include "game/cat/PlayerMovement.h"
#include "game/world/Door.h"
#include "game/world/Room.h"

namespace {

using namespace qp;
using namespace qp::game;

constexpr int kRooms = 16;
constexpr float kRoomWidth = 20;

std::shared_ptr<const AnimatorController> residentController() {
  auto c = std::make_shared<AnimatorController>();
  AnimParam speed, back;
  speed.name = "speed";
  back.name = "return";
  back.type = AnimParamType::Trigger;
  c->parameters = {speed, back};
  for (const char* name : {"Movement_Normal", "Walk", "Open Door", "Sit"}) {
    AnimState st;
    st.name = name;
    c->states.push_back(st);
  }
  auto when = [](AnimCondition::Test test) {
    AnimCondition cond;
    cond.param = "speed";
    cond.test = test;
    cond.threshold = 0.1f;
    return cond;
  };
  AnimTransition walk, stand;
  walk.from = 0;
  walk.to = 1;
  walk.when = {when(AnimCondition::Test::Greater)};
  stand.from = 1;
  stand.to = 0;
  stand.when = {when(AnimCondition::Test::Less)};
  c->transitions = {walk, stand};
  return c;
}

// The house, built detached and attached at once as a scene load would.
class House {
 public:
  explicit House(World& w) : world_(w) {}

  SceneObject* node(const std::string& name, SceneObject* parent, Vec3 at) {
    Ref<SceneObject> o = makeRef<SceneObject>(name);
    if (parent)
      o->setParent(parent, false);
    else
      roots_.push_back(o);
    o->setPosition(at);
    return o.get();
  }

  void build(std::size_t residents) {
    for (int i = 0; i < kRooms; ++i) {
      const float x0 = kRoomWidth * static_cast<float>(i);
      SceneObject* r = node("Room" + std::to_string(i), nullptr, {x0 + kRoomWidth / 2, 0, 0});
      r->addComponent<BoxCollider2D>()->size = {kRoomWidth, 2};
      SceneObject* line = node("Line", r, {x0, 0, 0});
      for (int p = 0; p < 5; ++p) node("P", line, {x0 + 2 + 4.0f * static_cast<float>(p), 0, 0});
      auto* room = r->addComponent<Room>();
      room->AiLineContainer = Ref<SceneObject>(line);
      rooms_.push_back(room);
      // Two action points per room.
      for (int k = 0; k < 2; ++k) {
        const float x = x0 + 6 + 8.0f * static_cast<float>(k);
        SceneObject* o = node("Spot", r, {x, 0, 0});
        auto* p = o->addComponent<AI_InteractionElement>();
        p->closestPoint = Ref<SceneObject>(o);
        p->actionTimer = 0.5f;
        p->animationName = "Sit";
        points_.push_back(p);
      }
    }
    for (int i = 0; i + 1 < kRooms; ++i) {
      const float wall = kRoomWidth * static_cast<float>(i + 1);
      Door* a = door(rooms_[i], wall - 0.5f, wall - 1);
      Door* b = door(rooms_[i + 1], wall + 0.5f, wall + 1);
      a->brotherDoor = Ref<Door>(b);
      b->brotherDoor = Ref<Door>(a);
    }
    auto controller = residentController();
    for (std::size_t i = 0; i < residents; ++i) {
      // Each routine crosses a few rooms: its own, three rooms on, and back.
      const int home = static_cast<int>(i % kRooms);
      const int away = (home + 3) % kRooms;
      const float x = kRoomWidth * static_cast<float>(home) + 3 + static_cast<float>(i % 7);
      SceneObject* o = node("Resident", nullptr, {x, 0, 0});
      o->setTag("Enemy");
      SceneObject* body = node("Body", o, {x, 0, 0});
      o->addComponent<Animator>()->setController(controller);
      auto* ai = o->addComponent<EnemyNPC_AI>();
      ai->currentRoom = Ref<Room>(rooms_[home]);
      ai->body = Ref<SceneObject>(body);
      ai->movementSpeed = 4;
      for (int k : {2 * home, 2 * away + 1, 2 * home + 1})
        ai->actions.emplace_back(points_[static_cast<std::size_t>(k)]);
      residents_.push_back(ai);
    }
    // The cat hides in the first room: every watch runs to its room test.
    SceneObject* cat = node("Player", nullptr, {4, 0, 0});
    cat->setTag("Player");
    cat->addComponent<Player>();
    auto* movement = cat->addComponent<PlayerMovement>();
    movement->currentRoom = Ref<Room>(rooms_[0]);
    movement->fullStealth = true;
    cat->addComponent<PlayerInteraction>();
    world_.attachRoots(std::move(roots_), nullptr);
  }

  const std::vector<EnemyNPC_AI*>& residents() const { return residents_; }
  std::uint64_t actionsDone() const {
    std::uint64_t n = 0;
    for (auto* p : points_) n += p->completeAtLeastOnce ? 1 : 0;
    return n;
  }

 private:
  Door* door(Room* r, float x, float spawnX) {
    SceneObject* d = node("Door", r->object(), {x, 0, 0});
    node("Spawn", d, {spawnX, 0, 0});
    d->addComponent<AudioSource>();
    return d->addComponent<Door>();
  }

  World& world_;
  std::vector<Ref<SceneObject>> roots_;
  std::vector<Room*> rooms_;
  std::vector<AI_InteractionElement*> points_;
  std::vector<EnemyNPC_AI*> residents_;
};

void BM_ResidentsFrame(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  World world;
  House house(world);
  house.build(n);
  const double dt = world.time().fixedDeltaTime;
  // Ten seconds of play first, so that residents are spread over walking, doors and acting.
  for (int i = 0; i < 500; ++i) world.frame(dt);

  for (auto _ : state) {
    world.frame(dt);
    benchmark::ClobberMemory();
  }

  // Then two more seconds: every resident walks in them or is acting at a point (none is
  // stuck), and actions are done. A point's timer is shared by everyone acting there, and a
  // crowded point lets its residents go one at a time, so one may act for longer than that.
  std::vector<Vec3> at;
  for (auto* r : house.residents()) at.push_back(r->object()->position());
  std::vector<bool> moved(n, false);
  for (int f = 0; f < 100; ++f) {
    world.frame(dt);
    for (std::size_t i = 0; i < n; ++i)
      if (house.residents()[i]->object()->position() != at[i]) moved[i] = true;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (!moved[i] && !(house.residents()[i]->inAction && house.residents()[i]->currentElement)) {
      state.SkipWithError("a resident is stuck");
      return;
    }
  if (house.actionsDone() == 0) {
    state.SkipWithError("no action was ever completed");
    return;
  }

  state.counters["per_resident"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_ResidentsFrame)->Arg(1)->Arg(100)->Arg(1000);
