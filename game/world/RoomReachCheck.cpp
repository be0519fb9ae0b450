/*
 * Compares the floors of a scene's rooms with the trigger colliders of other rooms and words a
 * warning for each pair that a cat could touch across the border. The first pass over the scene's
 * objects finds the cat's box and the second gathers rooms and triggers, so their order in the
 * hierarchy does not matter. The registered callback runs this for the checked scenes and moves
 * the texts into the checker's findings.
 */
#include "game/world/RoomReachCheck.h"

#include <iomanip>
#include <sstream>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/startup/ContentSceneChecks.h"
#include "game/cat/PlayerMovement.h"
#include "game/world/Room.h"

namespace qp::game {

namespace {

struct Box {
  float minX, maxX, minY, maxY;
  // Strict comparisons: boxes that share just an edge do not overlap.
  bool overlaps(const Box& o) const { return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY; }
};

std::string number(float v) {
  // Three significant digits, not three decimals: 12.345 prints as 12.3.
  std::ostringstream s;
  s << std::setprecision(3) << v;
  return s.str();
}

Box boxOf(const Bounds& b) { return {b.min().x, b.max().x, b.min().y, b.max().y}; }

// The floor the cat's centre may stand on: the room's own 2D box, as the room reads it when it
// starts, else the bounds written into the room.
Box floorOf(const Room& room) {
  if (const auto* col = room.getComponent<BoxCollider2D>()) return boxOf(col->bounds());
  return {room.X_dimention.x, room.X_dimention.y, room.Y_dimention.x, room.Y_dimention.y};
}

}  // namespace

std::vector<std::string> roomReachWarnings(const std::string& file, const std::vector<Ref<SceneObject>>& roots) {
  std::vector<std::string> warnings;
  // Half the cat's box: how far the cat reaches beyond the point where it stands.
  const BoxCollider* catBox = nullptr;
  eachObject(roots, [&](SceneObject& o) {
    // A cat object without a BoxCollider leaves this null, so the search goes on to later objects.
    if (!catBox && o.getComponent<PlayerMovement>()) catBox = o.getComponent<BoxCollider>();
  });
  if (!catBox) return warnings;
  const Vec3 reach = catBox->bounds().extents;

  std::vector<const Room*> rooms;
  std::vector<const Collider*> triggers;
  eachObject(roots, [&](SceneObject& o) {
    if (const Room* room = o.getComponent<Room>()) rooms.push_back(room);
    for (const Collider* c : o.getComponents<Collider>())
      if (c->isTrigger()) triggers.push_back(c);
  });

  for (const Room* room : rooms) {
    Box floor = floorOf(*room);
    // With a floor of 0 to 10 and a reach of 0.5, x runs from -0.5 to 10.5: a trigger starting at
    // 10.4 can be reported, one at 10.5 cannot.
    floor = {floor.minX - reach.x, floor.maxX + reach.x, floor.minY - reach.y, floor.maxY + reach.y};
    for (const Collider* trigger : triggers) {
      // A trigger under no room has no owner and is passed over.
      const Room* owner = trigger->object()->getComponentInParent<Room>();
      if (!owner || owner == room || !floor.overlaps(boxOf(trigger->bounds()))) continue;
      warnings.push_back(file + ": room \"" + room->object()->path() + "\": a cat on its floor reaches the trigger of \"" +
                         trigger->object()->path() + "\" in room \"" + owner->object()->path() +
                         "\" (the floor widened by half the cat's box of " + number(2 * reach.x) + " x " +
                         number(2 * reach.y) + ")");
    }
  }
  return warnings;
}

void registerRoomReachCheck() {
  setContentSceneCheck("house: rooms reach no neighbour's trigger",
                       [](const std::vector<CheckedScene>& scenes, ContentFindings& out) {
                         for (const CheckedScene& s : scenes)
                           for (auto& w : roomReachWarnings(s.file, s.roots)) out.warnings.push_back(std::move(w));
                       });
}

}  // namespace qp::game
