/*
 * Walks the built object trees of content scenes and turns mistakes in a house's layout into
 * message strings, changing nothing in the scenes. registerHouseChecks installs one callback; for
 * each scene it runs houseErrors and houseWarnings over the roots and moves their strings into the
 * findings. Both go object by object and test the components found there, with checkDoor holding
 * the door rules. The messages share the prefix built by where.
 */
#include "game/world/HouseChecks.h"

#include "engine/scene/JsonText.h"
#include "engine/scene/Registry.h"
#include "engine/startup/ContentSceneChecks.h"
#include "game/ai/AI_InteractionElement.h"
#include "game/world/Door.h"
#include "game/world/Room.h"

namespace qp::game {

namespace {

// "FILE: object "PATH", component "TYPE"" as the builder's messages begin.
std::string where(const std::string& file, const Component& c) {
  // A component whose type the registry does not know is still reported, with "?" in place of its
  // type name.
  const ComponentType* t = Registry::global().typeOf(c);
  return file + ": object " + quotedShort(c.object()->path(), 300) + ", component " +
         quotedShort(t ? t->name : std::string("?"));
}

// The three pairing tests form one chain, so a door gets at most one pairing message. The room
// test stands apart and can add a second one.
void checkDoor(const std::string& file, const Door& door, std::vector<std::string>& errors) {
  const std::string at = where(file, door);
  const Door* brother = door.brotherDoor.get();
  // The order matters: the null test protects the dereference further down, and a door naming
  // itself would pass the back-link test, since its brother's brother is itself. Example: A names
  // B and B names C, so A is reported; B is not, provided C names B.
  if (!brother)
    errors.push_back(at + ", field \"brotherDoor\": names no door, so the door leads nowhere");
  else if (brother == &door)
    errors.push_back(at + ", field \"brotherDoor\": names the door itself");
  else if (brother->brotherDoor.get() != &door)
    errors.push_back(at + ", field \"brotherDoor\": its brother " + quotedShort(brother->object()->path(), 300) +
                     " does not name it back (its \"brotherDoor\" is " +
                     (brother->brotherDoor ? quotedShort(brother->brotherDoor->object()->path(), 300) : "null") + ")");
  if (!door.object()->getComponentInParent<Room>())
    errors.push_back(at + ": the door is in no room (no object above it has a Room)");
}

}  // namespace

std::vector<std::string> houseErrors(const std::string& file, const std::vector<Ref<SceneObject>>& roots) {
  std::vector<std::string> errors;
  eachObject(roots, [&](SceneObject& o) {
    for (const Door* door : o.getComponents<Door>()) checkDoor(file, *door, errors);
    // The room is looked up from the object, so two action points on one roomless object give two
    // errors.
    for (const AI_InteractionElement* point : o.getComponents<AI_InteractionElement>())
      if (!o.getComponentInParent<Room>())
        errors.push_back(where(file, *point) +
                         ": the action point is in no room (no object above it has a Room), so no resident can find "
                         "its way to it");
  });
  return errors;
}

std::vector<std::string> houseWarnings(const std::string& file, const std::vector<Ref<SceneObject>>& roots) {
  std::vector<std::string> warnings;
  eachObject(roots, [&](SceneObject& o) {
    for (const Room* room : o.getComponents<Room>()) {
      std::string missing;
      if (room->place.empty()) missing = "\"place\" (English)";
      // Joins the two gaps into one phrase: with both names empty it reads "place" (English) and
      // "placeRu" (Russian); with one empty, that one stands alone without the "and".
      if (room->placeRu.empty()) missing += std::string(missing.empty() ? "" : " and ") + "\"placeRu\" (Russian)";
      if (!missing.empty())
        warnings.push_back(where(file, *room) + ": the room has no player-facing name in " + missing +
                           ", so the caught screen tells the catch there without the room");
    }
  });
  return warnings;
}

void registerHouseChecks() {
  setContentSceneCheck("house: doors in pairs, doors and action points in rooms, rooms named",
                       [](const std::vector<CheckedScene>& scenes, ContentFindings& out) {
                         for (const CheckedScene& s : scenes) {
                           for (auto& e : houseErrors(s.file, s.roots)) out.errors.push_back(std::move(e));
                           for (auto& w : houseWarnings(s.file, s.roots)) out.warnings.push_back(std::move(w));
                         }
                       });
}

}  // namespace qp::game
