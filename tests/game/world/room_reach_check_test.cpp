// The content check that a cat on a room's floor reaches no trigger of another room: floors
// widened by half the cat's box against the triggers of the other rooms, on objects built but
// never started, as check-content builds them.
#include <gtest/gtest.h>

#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFile.h"
#include "game/world/RoomReachCheck.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

// Rooms A and B, their floors side by side at `gap` apart (A's right bound at 0), A's door
// trigger 1 wide with its right edge `doorInside` inside A's bound, and a cat of `catWidth`.
std::string house(float gap, float doorInside, float catWidth, bool withCat = true) {
  const float aRight = 0, bLeft = gap;
  const std::string door = std::to_string(aRight - doorInside - 0.5f + 3);  // in A's own space
  std::string text = R"({"format": 1, "objects": [
    {"name": "A", "position": [-3, 0], "components": [
       {"type": "BoxCollider2D", "fields": {"size": [6, 2]}}, {"type": "Room"}],
     "children": [{"name": "Door", "position": [)" + door + R"(, 0],
       "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1, 2, 1]}}]},
       {"name": "Rug", "position": [-1, 0], "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]}]},
    {"name": "B", "position": [)" + std::to_string(bLeft + 3) + R"(, 0], "components": [
       {"type": "BoxCollider2D", "fields": {"size": [6, 2]}}, {"type": "Room"}]})";
  if (withCat)
    text += R"(,
    {"name": "Player", "tag": "Player", "position": [-3, 0], "components": [
       {"type": "BoxCollider", "fields": {"size": [)" + std::to_string(catWidth) + R"(, 0.5, 1]}},
       {"type": "PlayerMovement"}]})";
  return text + "]}";
}

class RoomReach : public GameTest {
 protected:
  std::vector<std::string> check(const std::string& text) {
    std::vector<Ref<SceneObject>> roots = buildDetached(text, "house.json");
    std::vector<std::string> warnings = roomReachWarnings("house.json", roots);
    discardDetached(*world, roots);
    return warnings;
  }
};

TEST_F(RoomReach, WarnsWhereACatOnAFloorReachesAnotherRoomsTrigger) {
  const struct Case {
    const char* what;
    float gap, doorInside, catWidth;
    bool warned;
  } cases[] = {
      {"floors apart by more than the cat's half width", 0.5f, 0.2f, 0.8f, false},
      {"the cat's half width bridges the gap", 0.3f, 0.0f, 0.8f, true},
      {"door trigger out to the bound, floors touching", 0, 0.0f, 0.8f, true},
      {"door trigger well inside, floors touching", 0, 0.5f, 0.8f, false},
      {"a wider cat reaches it", 0, 0.5f, 1.2f, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> w = check(house(c.gap, c.doorInside, c.catWidth));
    ASSERT_EQ(w.size(), c.warned ? 1u : 0u) << c.what;
    if (c.warned) {
      EXPECT_NE(w[0].find("house.json: room \"B\": a cat on its floor reaches the trigger of \"A/Door\" in room \"A\""),
                std::string::npos)
          << w[0];
    }
  }
}

TEST_F(RoomReach, ARoomsOwnTriggersSolidBoxesAndHousesWithoutACatAreLeftAlone) {
  // A's door right at A's bound is A's own; the rug is not a trigger; B is far away.
  EXPECT_TRUE(check(house(5, -0.4f, 0.8f)).empty());
  EXPECT_TRUE(check(house(0, 0, 0.8f, false)).empty()) << "no cat, no size to widen by";
}

}  // namespace
}  // namespace qp::game::test
