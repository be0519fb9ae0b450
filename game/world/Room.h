#pragma once
// A room of the house: its doors (in hierarchy order, which decides the door-path search), its
// floor area (from the 2D box on the room's object) and the walking-line points its residents
// walk along. A room is "inactive" when its doors are switched off and its shadow shown.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"

namespace qp {
class Registry;
}  // namespace qp

namespace qp::game {

class Door;

class Room : public Component {
 public:
  Ref<SpriteRenderer> shadow;
  std::vector<Ref<Door>> doors;
  Ref<SceneObject> levelSpawnPosition;  // carried; nothing reads it
  Vec2 X_dimention;                     // left, right bound of the floor in world x
  Vec2 Y_dimention;                     // lower, upper bound in world y
  Ref<BoxCollider2D> col;
  Ref<SceneObject> AiLineContainer;
  std::vector<Ref<SceneObject>> roomLine;
  bool initialized = false;
  // What the player reads for "in this room", in English ("in the kitchen") and in Russian, in
  // the form that follows the preposition ("на кухне"). Empty: the room goes unnamed.
  std::string place;
  std::string placeRu;

  void InitializeRoom();
  void MakeRoomUnactive();
  void MakeRoomActive();
  // Depth-first door-path search from this room, first found in door order. On success the
  // doors are appended from the door into `requiredRoom` back to the first door to pass; on
  // failure nothing is appended. Every room is searched at most once, so it ends on any graph.
  bool CalculateDoorDirections(Room* startRoom, Room* requiredRoom, Door* previousDoor,
                               std::vector<Ref<Door>>& fullList);
  // The walking-line point nearest to `pos` in x/y, closer than 1000; the first of equals.
  SceneObject* GetClosestAILinePoint(const SceneObject* pos) const;

 protected:
  void onCreate() override { InitializeRoom(); }

 private:
  bool searchDoors(const Room* requiredRoom, std::vector<const Room*>& visited, std::vector<Ref<Door>>& fullList);
};

// Puts a resident into a given room at a given point when it first becomes active.
class Basic_AI;
class MoveAI_ToAnotherRoom : public Component {
 public:
  Ref<Basic_AI> ai;
  Ref<Room> room;
  Ref<SceneObject> pos;

 protected:
  void onStart() override;

 private:
  bool done = false;
};

void registerRoom(Registry& registry);

}  // namespace qp::game
