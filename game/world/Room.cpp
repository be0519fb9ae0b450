#include "game/world/Room.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Registry.h"
#include "game/ai/Basic_AI.h"
#include "game/world/Door.h"

namespace qp::game {

namespace {

// `o` and then its active descendants, depth first in hierarchy order.
template <class F>
void visitActive(SceneObject* o, F&& f) {
  f(o);
  for (const auto& c : o->children())
    if (c->activeInHierarchy()) visitActive(c.get(), f);
}

}  // namespace

void Room::InitializeRoom() {
  if (initialized) return;
  if (shadow) shadow->setEnabled(false);
  col = Ref<BoxCollider2D>(getComponent<BoxCollider2D>());
  doors.clear();
  if (AiLineContainer) {
    roomLine.clear();
    visitActive(AiLineContainer.get(), [&](SceneObject* p) { roomLine.emplace_back(p); });
    // The container itself is never a candidate: its slot takes the last point.
    roomLine.front() = roomLine.back();
  }
  visitActive(object(), [&](SceneObject* o) {
    if (Door* d = o->getComponent<Door>()) {
      doors.emplace_back(d);
      d->myRoom = Ref<Room>(this);
    }
  });
  if (col) {
    const Bounds b = col->bounds();
    X_dimention = {b.min().x, b.max().x};
    Y_dimention = {b.min().y, b.max().y};
  }
  initialized = true;
}

void Room::MakeRoomUnactive() {
  for (auto& d : doors)
    if (d) d->object()->setActive(false);
  if (shadow) shadow->setEnabled(true);
}

void Room::MakeRoomActive() {
  for (auto& d : doors)
    if (d) d->object()->setActive(true);
  if (shadow) shadow->setEnabled(false);
}

bool Room::CalculateDoorDirections(Room* startRoom, Room* requiredRoom, Door* /*previousDoor*/,
                                   std::vector<Ref<Door>>& fullList) {
  std::vector<const Room*> visited{this};
  if (startRoom && startRoom != this) visited.push_back(startRoom);
  return searchDoors(requiredRoom, visited, fullList);
}

// Each room is entered once: on a tree this only refuses the way straight back, as a search
// that remembers nothing but the room it came from would; on a house whose doors form a cycle
// it still ends.
bool Room::searchDoors(const Room* requiredRoom, std::vector<const Room*>& visited,
                       std::vector<Ref<Door>>& fullList) {
  for (auto& d : doors) {
    // Level content pairs every door; a door without a brother (or the brother without a room)
    // leads nowhere and is passed over.
    if (!d || !d->brotherDoor || !d->brotherDoor->myRoom) continue;
    Room* behind = d->brotherDoor->myRoom.get();
    if (behind == requiredRoom) {
      fullList.push_back(d);
      return true;
    }
    if (std::find(visited.begin(), visited.end(), behind) != visited.end()) continue;
    visited.push_back(behind);
    if (behind->searchDoors(requiredRoom, visited, fullList)) {
      fullList.push_back(d);
      return true;
    }
  }
  return false;
}

SceneObject* Room::GetClosestAILinePoint(const SceneObject* pos) const {
  if (!pos) return nullptr;
  const Vec3 at = pos->position();
  SceneObject* best = nullptr;
  float bestDistance = 1000;
  for (const auto& p : roomLine) {
    if (!p) continue;
    const Vec3 q = p->position();
    const float d = std::sqrt((q.x - at.x) * (q.x - at.x) + (q.y - at.y) * (q.y - at.y));
    if (d < bestDistance) {
      best = p.get();
      bestDistance = d;
    }
  }
  return best;
}

void MoveAI_ToAnotherRoom::onStart() {
  if (done) return;
  if (ai) {
    ai->currentRoom = room;
    if (pos) ai->object()->setPosition(pos->position());
  }
  done = true;
}

void registerRoom(Registry& registry) {
  registry.component<Room>("Room")
      .field("shadow", &Room::shadow)
      .field("levelSpawnPosition", &Room::levelSpawnPosition)
      .field("X_dimention", &Room::X_dimention)
      .field("Y_dimention", &Room::Y_dimention)
      .field("AiLineContainer", &Room::AiLineContainer)
      .field("place", &Room::place)
      .field("placeRu", &Room::placeRu)
      .method("InitializeRoom", &Room::InitializeRoom)
      .method("MakeRoomUnactive", &Room::MakeRoomUnactive)
      .method("MakeRoomActive", &Room::MakeRoomActive);
  registry.component<MoveAI_ToAnotherRoom>("MoveAI_ToAnotherRoom")
      .field("ai", &MoveAI_ToAnotherRoom::ai)
      .field("room", &MoveAI_ToAnotherRoom::room)
      .field("pos", &MoveAI_ToAnotherRoom::pos);
}

}  // namespace qp::game
