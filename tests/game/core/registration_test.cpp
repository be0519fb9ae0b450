// The game's registration at start-up: every type is linked to its base, and registering again
// (as tests do) links each one to the latest entry of its base.
#include <gtest/gtest.h>

#include "engine/scene/Registry.h"
#include "game/GameRegistry.h"

namespace qp::game::test {
namespace {

TEST(GameRegistration, LinksEveryTypeToItsBaseAndMayBeRepeated) {
  Registry reg;
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_NO_THROW(registerComponents(reg));
    EXPECT_TRUE(reg.missingBases().empty());
    for (const ComponentType* t : reg.types()) {
      if (!t->base) continue;
      EXPECT_EQ(t->base, reg.find(t->base->name)) << t->name << " is linked to an earlier entry";
    }
    ASSERT_NE(reg.find("Dog_AI")->base, nullptr);
    EXPECT_EQ(reg.find("Dog_AI")->base->base, reg.find("Basic_AI"));
    EXPECT_EQ(reg.find("Image")->base, reg.find("Graphic"));
  }
}

}  // namespace
}  // namespace qp::game::test
