#pragma once
// The house the game's frame benchmarks walk through: one long floor (so the cat walks it end to
// end without doors) over a row of rooms, and the cat made of the game's own components.
#include <cstdint>
#include <vector>

#include "bench_random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerInteraction.h"
#include "game/cat/PlayerMovement.h"
#include "game/world/Room.h"

namespace qp::bench {

struct BenchHouse {
  game::Room* floor = nullptr;      // the whole length of the house
  std::vector<SceneObject*> rooms;  // in a row along x, `width` apart
};

inline BenchHouse buildHouse(World& world, int rooms, float width) {
  BenchHouse h;
  SceneObject* house = world.createObject("House");
  house->addComponent<BoxCollider2D>()->size = {float(rooms) * width, 4};
  house->setPosition({float(rooms) * width / 2, 2, 0});
  h.floor = house->addComponent<game::Room>();
  for (int r = 0; r < rooms; ++r) {
    SceneObject* room = world.createObject("Room");
    room->setPosition({width * float(r), 0, 0});
    room->addComponent<game::Room>();
    h.rooms.push_back(room);
  }
  return h;
}

// A trigger box (an element a room holds: a vase, a door handle) at a repeatable spot of one of
// the house's rooms, the i-th element going into room i modulo the number of rooms.
inline BoxCollider* addTriggerElement(World& world, const BenchHouse& h, int i, const char* name, Xorshift& rng,
                                      int layer) {
  SceneObject* e = world.createObject(name, h.rooms[std::size_t(i) % h.rooms.size()]);
  e->setLocalPosition({1 + 8 * rng.unit(), 0.5f + 3 * rng.unit(), 0});
  auto* box = e->addComponent<BoxCollider>();
  box->setTrigger(true);
  box->setLayer(layer);
  return box;
}

// The cat at the left end of the floor, tagged as the game tags it; `speed` in units a second at
// full steering.
inline game::PlayerMovement* addCat(World& world, game::Room* floor, Vec3 boxSize, int layer, float speed) {
  SceneObject* c = world.createObject("Player");
  c->setTag("Player");
  c->setPosition({0.5f, 2, 0});
  c->addComponent<Rigidbody>();
  auto* box = c->addComponent<BoxCollider>();
  box->setSize(boxSize);
  box->setLayer(layer);
  c->addComponent<game::Player>();
  auto* cat = c->addComponent<game::PlayerMovement>();  // initialised at once, with no start room yet
  cat->speed = speed;
  cat->smoothSpeed = 50;
  cat->SetStartRoom(floor);
  c->addComponent<game::PlayerInteraction>();
  return cat;
}

}  // namespace qp::bench
