// Cost of the detection eyes in one frame: the eyes' manager after all per-frame updates, with
// N watching residents in the cat's room (each gets an eye, filled and placed over it through
// the camera) and, in the same world, 15 more rooms with one resident each that get none. The
// grace time is long, so the watch runs every frame and never ends in a catch.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ai/EnemyNPC_AI.h"
#include "game/camera/CameraController.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerInteraction.h"
#include "game/cat/PlayerMovement.h"
#include "game/ui/DetectionEye.h"
#include "game/world/Room.h"

namespace {

using namespace qp;
using namespace qp::game;

constexpr int kRooms = 16;
constexpr float kRoomWidth = 20;

struct EyesHouse {
  World world;
  DetectionEyes* eyes = nullptr;

  explicit EyesHouse(int watchers) {
    std::vector<Room*> rooms;
    for (int i = 0; i < kRooms; ++i) {
      SceneObject* r = world.createObject("Room" + std::to_string(i));
      r->setPosition({kRoomWidth * static_cast<float>(i) + kRoomWidth / 2, 0, 0});
      r->addComponent<BoxCollider2D>()->size = {kRoomWidth, 2};
      rooms.push_back(r->addComponent<Room>());
    }
    auto resident = [&](Room* room, float x) {
      SceneObject* o = world.createObject("Resident");
      o->setPosition({x, 0, 0});
      auto* ai = o->addComponent<EnemyNPC_AI>();
      ai->currentRoom = Ref<Room>(room);
      ai->catSaveTimer = 1e9f;
    };
    for (int i = 0; i < watchers; ++i) resident(rooms[0], 2 + static_cast<float>(i));
    for (int i = 1; i < kRooms; ++i) resident(rooms[i], kRoomWidth * static_cast<float>(i) + 5);

    SceneObject* cat = world.createObject("Player");
    cat->setPosition({4, 0, 0});
    cat->addComponent<Player>();
    cat->addComponent<PlayerMovement>()->currentRoom = Ref<Room>(rooms[0]);
    cat->addComponent<PlayerInteraction>();

    SceneObject* camera = world.createObject("Main Camera");
    auto* controller = camera->addComponent<CameraController>();
    controller->cam = Ref<Camera>(camera->addComponent<Camera>());

    SceneObject* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<RectTransform>();
    SceneObject* manager = world.createObject("DetectionEyes", canvas);
    manager->addComponent<RectTransform>();
    eyes = manager->addComponent<DetectionEyes>();
    for (int i = 0; i < 3; ++i) {
      SceneObject* e = world.createObject("Eye", manager);
      e->addComponent<RectTransform>()->sizeDelta = {120, 90};
      auto* eye = e->addComponent<DetectionEye>();
      SceneObject* open = world.createObject("Open", e);
      eye->watching = Ref<SceneObject>(open);
      eye->fill = Ref<Image>(world.createObject("Fill", open)->addComponent<Image>());
      eye->resting = Ref<SceneObject>(world.createObject("Closed", e));
      eye->angry = Ref<SceneObject>(world.createObject("Frown", e));
      eyes->eyes.emplace_back(eye);
    }
    for (int i = 0; i < 3; ++i) world.frame(world.time().fixedDeltaTime);
  }
};

void BM_DetectionEyes(benchmark::State& state) {
  EyesHouse house(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    house.eyes->onLateFrame();
    benchmark::ClobberMemory();
  }
  const int shown = house.eyes->enemyOf(0) ? (house.eyes->enemyOf(1) ? (house.eyes->enemyOf(2) ? 3 : 2) : 1) : 0;
  if (shown != std::min<int>(3, static_cast<int>(state.range(0)))) state.SkipWithError("an eye is missing");
}

}  // namespace

BENCHMARK(BM_DetectionEyes)->Arg(1)->Arg(3);
