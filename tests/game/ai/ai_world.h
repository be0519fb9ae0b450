#pragma once
// A house for the residents' tests, built in code on top of the menu scene (so the interface
// controller and the game controller exist). Rooms stand in a row, each 20 wide with its floor
// line at y = 0; the walking-line points of a room lie at 2, 6, 10, 14 and 18 from its left
// edge. A door pair joins two neighbouring rooms at their common wall, each door with its
// spawn point one unit inside its own room. Everything made before build() is attached to the
// world at once, as a scene file would be.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/AI_InteractionElement.h"
#include "game/ai/Basic_AI.h"
#include "game/ai/Dog_AI.h"
#include "game/ai/Double_AI_Interaction.h"
#include "game/ai/EnemyNPC_AI.h"
#include "game/ai/IfElse_AI_Interaction.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerInteraction.h"
#include "game/cat/PlayerMovement.h"
#include "game/world/Destruction.h"
#include "game/world/Door.h"
#include "game/world/Room.h"
#include "game_world.h"

namespace qp::game::test {

// A file of tests/fixtures/ai.
inline std::string aiFixture(const std::string& file) {
  return (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "fixtures" / "ai" / file)
      .lexically_normal()
      .string();
}

// The residents' placeholder animation set, read once.
inline std::shared_ptr<const AnimatorController> residentAnimations() {
  static const std::shared_ptr<const AnimatorController> controller = [] {
    std::string error;
    auto c = AnimatorController::load(aiFixture("resident_anim.json"), error);
    EXPECT_TRUE(c) << error;
    return c;
  }();
  return controller;
}

class AIWorld : public GameTest {
 protected:
  static constexpr float kRoomWidth = 20;

  void SetUp() override {
    loadMenu();
    Log::global().setEnabled(true);  // the game controller switched it off
  }

  // A fresh world with the menu scene, for tables of cases that each need a house of their own.
  void restart() {
    pending.clear();
    newWorld();
    loadMenu();
    Log::global().setEnabled(true);
  }

  // ---- building, before build() ----

  // A detached object; `position` is in world space.
  SceneObject* node(const std::string& name, SceneObject* parent, Vec3 position = {}) {
    Ref<SceneObject> o = makeRef<SceneObject>(name);
    if (parent)
      o->setParent(parent, false);
    else
      pending.push_back(o);
    o->setPosition(position);
    return o.get();
  }

  // Room `index` of the row, from x = 20 * index.
  Room* room(const std::string& name, int index) {
    const float x0 = kRoomWidth * static_cast<float>(index);
    SceneObject* r = node(name, nullptr, {x0 + kRoomWidth / 2, 0, 0});
    auto* floor = r->addComponent<BoxCollider2D>();
    floor->size = {kRoomWidth, 2};
    SceneObject* line = node("Line", r, {x0, 0, 0});
    for (int i = 0; i < 5; ++i) node("P" + std::to_string(i), line, {x0 + 2 + 4.0f * static_cast<float>(i), 0, 0});
    auto* room = r->addComponent<Room>();
    room->AiLineContainer = Ref<SceneObject>(line);
    return room;
  }
  float left(const Room* r) const { return r->object()->position().x - kRoomWidth / 2; }

  // Doors between rooms `a` (on the left) and `b` (its right neighbour), paired both ways.
  std::pair<Door*, Door*> doorsBetween(Room* a, Room* b) {
    const float wall = left(b);
    Door* ab = door(a, "To" + b->object()->name(), wall - 0.5f, wall - 1);
    Door* ba = door(b, "To" + a->object()->name(), wall + 0.5f, wall + 1);
    ab->brotherDoor = Ref<Door>(ba);
    ba->brotherDoor = Ref<Door>(ab);
    return {ab, ba};
  }
  Door* door(Room* r, const std::string& name, float x, float spawnX) {
    SceneObject* d = node(name, r->object(), {x, 0, 0});
    node("Spawn", d, {spawnX, 0, 0});
    d->addComponent<AudioSource>();
    return d->addComponent<Door>();
  }

  // An action point in `r` with its spot at (x, y).
  template <class T = AI_InteractionElement>
  T* point(Room* r, const std::string& name, float x, float actionTimer, float y = 0) {
    SceneObject* o = node(name, r->object(), {x, y, 0});
    SceneObject* spot = node("Spot", o, {x, y, 0});
    auto* p = o->addComponent<T>();
    p->closestPoint = Ref<SceneObject>(spot);
    p->actionTimer = actionTimer;
    return p;
  }
  // A detached object to switch on and off from an action point.
  SceneObject* thing(const std::string& name, bool active) {
    SceneObject* o = node(name, nullptr);
    o->setActive(active);
    return o;
  }

  // A resident in `r` at x with a body, the placeholder animations, a collider tagged "Enemy"
  // and a rigid body, walking 10 units per second.
  template <class T = EnemyNPC_AI>
  T* resident(const std::string& name, Room* r, float x, std::vector<AI_InteractionElement*> list = {}) {
    SceneObject* o = node(name, nullptr, {x, 0, 0});
    o->setTag("Enemy");
    SceneObject* b = node("Body", o, {x, 0, 0});
    o->addComponent<Rigidbody>();
    o->addComponent<BoxCollider>()->setSize({1, 2, 1});
    o->addComponent<Animator>()->setController(residentAnimations());
    auto* ai = o->addComponent<T>();
    ai->currentRoom = Ref<Room>(r);
    ai->body = Ref<SceneObject>(b);
    ai->movementSpeed = 10;
    for (auto* p : list) ai->actions.emplace_back(p);
    return ai;
  }

  // The cat in `r` at x: movement (3 units per second), interaction and fate, with a body.
  void cat(Room* r, float x) {
    SceneObject* o = node("Player", nullptr, {x, 0, 0});
    o->setTag("Player");
    SceneObject* b = node("Body", o, {x, 0, 0});
    o->addComponent<Player>();
    auto* m = o->addComponent<PlayerMovement>();
    m->currentRoom = Ref<Room>(r);
    m->body = Ref<SceneObject>(b);
    m->speed = 24;
    o->addComponent<PlayerInteraction>();
  }

  // A breakable object in `r` at x, broken already, with its anger point at angerX.
  Destruction* brokenThing(Room* r, const std::string& name, float x, float angerX, bool repairable = true) {
    SceneObject* o = node(name, r->object(), {x, 0, 0});
    SceneObject* clear = node("Clear", o, {x, 0, 0});
    SceneObject* broken = node("Broken", o, {x, 0, 0});
    SceneObject* anger = node("Anger", o, {angerX, 0, 0});
    auto* trigger = o->addComponent<BoxCollider>();
    trigger->setTrigger(true);
    trigger->setSize({1, 2, 1});
    o->addComponent<AudioSource>();
    auto* d = o->addComponent<Destruction>();
    d->initializeAsBroken = true;
    d->canBeRepair = repairable;
    d->clearElement = Ref<SceneObject>(clear);
    d->brokenElement = Ref<SceneObject>(broken);
    d->angerPoint = Ref<SceneObject>(anger);
    d->AI_yRotation = 45;
    return d;
  }

  // Attaches everything made so far.
  void build() {
    world->attachRoots(std::move(pending), nullptr);
    pending.clear();
  }

  // ---- running ----

  // Frames until `done` holds (checked before each frame); the number of frames run, or -1.
  int framesUntil(const std::function<bool()>& done, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return i;
      frame();
    }
    return done() ? maxFrames : -1;
  }

  PlayerMovement* catMovement() { return PlayerMovement::instance.live(); }
  Player* catFate() { return Player::instance.live(); }
  SceneObject* catObject() { return catMovement()->object(); }
  // Moves the cat into another room (as a door passage would, without one).
  void moveCat(Room* r, float x) {
    catMovement()->SetStartRoom(r);
    catObject()->setPosition({x, 0, 0});
  }
  static float x(const Component* c) { return c->object()->position().x; }
  static Animator* animatorOf(const Basic_AI* ai) { return ai->object()->getComponent<Animator>(); }

  std::vector<Ref<SceneObject>> pending;
};

}  // namespace qp::game::test
