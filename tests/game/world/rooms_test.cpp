// Rooms: initialisation (doors in hierarchy order, the walking line, floor bounds, once only),
// switching a room off and on, the door-path search and the nearest walking-line point.
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/render/SpriteRenderer.h"
#include "house_world.h"

namespace qp::game::test {
namespace {

using Rooms = HouseTest;

std::vector<Door*> raw(const std::vector<Ref<Door>>& list) {
  std::vector<Door*> out;
  for (auto& d : list) out.push_back(d.get());
  return out;
}

TEST_F(Rooms, InitialisationCollectsDoorsLineAndFloorBounds) {
  Room* a = room("RoomA");
  Room* b = room("RoomB");
  EXPECT_EQ(raw(b->doors), (std::vector<Door*>{door("RoomB/ToA"), door("RoomB/ToC")}));
  EXPECT_EQ(door("RoomB/ToC")->myRoom.get(), b);
  EXPECT_EQ(door("RoomB/ToC")->spawnZone.get(), at("RoomB/ToC/Spawn"));
  // The container's slot takes the last point: [P3, P1, P2, P3].
  std::vector<SceneObject*> line;
  for (auto& p : a->roomLine) line.push_back(p.get());
  EXPECT_EQ(line, (std::vector<SceneObject*>{at("RoomA/Line/P3"), at("RoomA/Line/P1"), at("RoomA/Line/P2"),
                                             at("RoomA/Line/P3")}));
  EXPECT_FLOAT_EQ(a->X_dimention.x, -9);
  EXPECT_FLOAT_EQ(a->X_dimention.y, -3);
  EXPECT_FLOAT_EQ(a->Y_dimention.x, -3);
  EXPECT_FLOAT_EQ(a->Y_dimention.y, -1);
  EXPECT_FALSE(get<SpriteRenderer>("RoomA/Shadow")->enabled()) << "the shadow is hidden at initialisation";
  // The cat took its start room's bounds.
  EXPECT_FLOAT_EQ(cat()->minMaxX.x, -9);
  EXPECT_FLOAT_EQ(cat()->minMaxY.y, -1);
}

TEST_F(Rooms, ASecondInitialisationChangesNothing) {
  Room* b = room("RoomB");
  SceneObject* extra = world->createObject("Late");
  extra->setParent(at("RoomB"));
  extra->addComponent<Door>();
  at("RoomB")->setLocalPosition({100, 0, 0});
  b->InitializeRoom();
  EXPECT_EQ(b->doors.size(), 2u);
  EXPECT_FLOAT_EQ(b->X_dimention.x, -3);
}

TEST_F(Rooms, SwitchingTurnsDoorsAndShadowOnlyAndRepeats) {
  Room* a = room("RoomA");
  for (int round = 0; round < 2; ++round) {
    a->MakeRoomUnactive();
    a->MakeRoomUnactive();
    EXPECT_FALSE(shownSelf("RoomA/ToB"));
    EXPECT_TRUE(get<SpriteRenderer>("RoomA/Shadow")->enabled());
    EXPECT_TRUE(shown("RoomA/Vase")) << "elements stay";
    a->MakeRoomActive();
    EXPECT_TRUE(shownSelf("RoomA/ToB"));
    EXPECT_FALSE(get<SpriteRenderer>("RoomA/Shadow")->enabled());
  }
}

TEST_F(Rooms, ThreeRoomSearchListsTheDoorsFromTheTargetBack) {
  Room* a = room("RoomA");
  std::vector<Ref<Door>> list;
  ASSERT_TRUE(a->CalculateDoorDirections(a, room("RoomC"), a->doors[0].get(), list));
  EXPECT_EQ(raw(list), (std::vector<Door*>{door("RoomB/ToC"), door("RoomA/ToB")}));
  // The search ignores whether rooms are switched on.
  room("RoomB")->MakeRoomUnactive();
  list.clear();
  Room* c = room("RoomC");
  ASSERT_TRUE(c->CalculateDoorDirections(c, a, c->doors[0].get(), list));
  EXPECT_EQ(raw(list), (std::vector<Door*>{door("RoomB/ToA"), door("RoomC/ToB")}));
}

// D's first door leads into the dead end E, its second into F; G has no doors at all.
constexpr const char* kBranches = R"({
  "format": 1,
  "objects": [
    {"name": "D", "components": [{"type": "Room"}], "children": [
      {"name": "ToE", "components": [{"type": "Door", "fields": {"brotherDoor": "E/ToD"}}], "children": [{"name": "S"}]},
      {"name": "ToF", "components": [{"type": "Door", "fields": {"brotherDoor": "F/ToD"}}], "children": [{"name": "S"}]}]},
    {"name": "E", "components": [{"type": "Room"}], "children": [
      {"name": "ToD", "components": [{"type": "Door", "fields": {"brotherDoor": "D/ToE"}}], "children": [{"name": "S"}]}]},
    {"name": "F", "components": [{"type": "Room"}], "children": [
      {"name": "ToD", "components": [{"type": "Door", "fields": {"brotherDoor": "D/ToF"}}], "children": [{"name": "S"}]}]},
    {"name": "G", "components": [{"type": "Room"}]}
  ]
})";

TEST_F(Rooms, DeadEndBranchIsSearchedFirstAndUnreachableTargetsLeaveTheListAlone) {
  std::string error;
  ASSERT_TRUE(SceneManager::of(*world).loadSceneText(kBranches, "Branches", LoadMode::Additive, &error)) << error;
  Room* d = get<Room>("Branches:D");
  std::vector<Ref<Door>> list;
  ASSERT_TRUE(d->CalculateDoorDirections(d, get<Room>("Branches:F"), nullptr, list));
  EXPECT_EQ(raw(list), (std::vector<Door*>{get<Door>("Branches:D/ToF")}));

  Ref<Door> sentinel(get<Door>("Branches:E/ToD"));
  list = {sentinel};
  EXPECT_FALSE(d->CalculateDoorDirections(d, get<Room>("Branches:G"), nullptr, list));
  EXPECT_EQ(raw(list), (std::vector<Door*>{sentinel.get()}));
}

// P, Q and R joined in a ring (P's doors: to Q, then to R; Q's: to P, then to R; R's: to P, to
// Q, then to T); T hangs off R; S has no doors.
constexpr const char* kRing = R"({
  "format": 1,
  "objects": [
    {"name": "P", "components": [{"type": "Room"}], "children": [
      {"name": "ToQ", "components": [{"type": "Door", "fields": {"brotherDoor": "Q/ToP"}}], "children": [{"name": "S"}]},
      {"name": "ToR", "components": [{"type": "Door", "fields": {"brotherDoor": "R/ToP"}}], "children": [{"name": "S"}]}]},
    {"name": "Q", "components": [{"type": "Room"}], "children": [
      {"name": "ToP", "components": [{"type": "Door", "fields": {"brotherDoor": "P/ToQ"}}], "children": [{"name": "S"}]},
      {"name": "ToR", "components": [{"type": "Door", "fields": {"brotherDoor": "R/ToQ"}}], "children": [{"name": "S"}]}]},
    {"name": "R", "components": [{"type": "Room"}], "children": [
      {"name": "ToP", "components": [{"type": "Door", "fields": {"brotherDoor": "P/ToR"}}], "children": [{"name": "S"}]},
      {"name": "ToQ", "components": [{"type": "Door", "fields": {"brotherDoor": "Q/ToR"}}], "children": [{"name": "S"}]},
      {"name": "ToT", "components": [{"type": "Door", "fields": {"brotherDoor": "T/ToR"}}], "children": [{"name": "S"}]}]},
    {"name": "T", "components": [{"type": "Room"}], "children": [
      {"name": "ToR", "components": [{"type": "Door", "fields": {"brotherDoor": "R/ToT"}}], "children": [{"name": "S"}]}]},
    {"name": "S", "components": [{"type": "Room"}]}
  ]
})";

// On a ring of rooms the search ends, whether the target is reached or not, and each route is
// still the first found depth first in door order: P to R goes round by Q, as P's door to Q
// comes first.
TEST_F(Rooms, SearchOnARingOfRoomsEndsAndFindsTheFirstRouteInDoorOrder) {
  std::string error;
  ASSERT_TRUE(SceneManager::of(*world).loadSceneText(kRing, "Ring", LoadMode::Additive, &error)) << error;
  auto r = [&](const char* name) { return get<Room>(std::string("Ring:") + name); };
  auto d = [&](const char* path) { return get<Door>(std::string("Ring:") + path); };
  const struct Case {
    const char* from;
    const char* to;
    bool found;
    std::vector<Door*> list;
  } cases[] = {
      {"P", "S", false, {}},
      {"T", "S", false, {}},
      {"P", "Q", true, {d("P/ToQ")}},
      {"P", "R", true, {d("Q/ToR"), d("P/ToQ")}},
      {"Q", "R", true, {d("P/ToR"), d("Q/ToP")}},
      {"P", "T", true, {d("R/ToT"), d("Q/ToR"), d("P/ToQ")}},
      {"T", "Q", true, {d("P/ToQ"), d("R/ToP"), d("T/ToR")}},
  };
  for (const Case& c : cases) {
    std::vector<Ref<Door>> list;
    EXPECT_EQ(r(c.from)->CalculateDoorDirections(r(c.from), r(c.to), nullptr, list), c.found) << c.from << " to " << c.to;
    EXPECT_EQ(raw(list), c.list) << c.from << " to " << c.to;
  }
}

TEST_F(Rooms, ClosestLinePointKeepsTheFirstOfEqualsAndNeverReturnsOneAThousandAway) {
  Room* a = room("RoomA");
  SceneObject* probe = world->createObject("Probe");
  // Between P1 (-8, -2) and P2 (-6, -2): equal distance, P1 comes first in the line.
  probe->setPosition({-7, -2, 5});
  EXPECT_EQ(a->GetClosestAILinePoint(probe), at("RoomA/Line/P1"));
  // Nearest to P3, which occurs twice: the entry at index 0 wins, the same object.
  probe->setPosition({-4, -2, 0});
  EXPECT_EQ(a->GetClosestAILinePoint(probe), at("RoomA/Line/P3"));

  // With a single point, exactly 1000 away is too far and a little less is not.
  SceneObject* only = at("RoomA/Line/P3");
  a->roomLine = {Ref<SceneObject>(only)};
  probe->setPosition(only->position() + Vec3{600, 800, 0});
  EXPECT_EQ(a->GetClosestAILinePoint(probe), nullptr);
  probe->setPosition(only->position() + Vec3{600, 799.9f, 0});
  EXPECT_EQ(a->GetClosestAILinePoint(probe), only);
}

TEST_F(Rooms, MoveAIToAnotherRoomPlacesTheResidentOnce) {
  SceneObject* man = world->createObject("OldMan");
  auto* ai = man->addComponent<EnemyNPC_AI>();
  ai->currentRoom = Ref<Room>(room("RoomA"));
  SceneObject* placer = world->createObject("Placer");
  placer->setActive(false);
  auto* move = placer->addComponent<MoveAI_ToAnotherRoom>();
  move->ai = Ref<Basic_AI>(ai);
  move->room = Ref<Room>(room("RoomC"));
  move->pos = Ref<SceneObject>(at("RoomC/Flowerpot"));
  placer->setActive(true);
  frame();
  EXPECT_EQ(ai->currentRoom.get(), room("RoomC"));
  EXPECT_FLOAT_EQ(man->position().x, 7);
  EXPECT_EQ(ai->prevRoom.get(), nullptr);
  // Only once: moved again later, it stays.
  ai->currentRoom = Ref<Room>(room("RoomB"));
  placer->setActive(false);
  placer->setActive(true);
  frame();
  EXPECT_EQ(ai->currentRoom.get(), room("RoomB"));
}

}  // namespace
}  // namespace qp::game::test
