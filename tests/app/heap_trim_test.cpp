// The heap is trimmed once after each change of the loaded scenes, and not on other frames.
#include <gtest/gtest.h>

#include "app/HeapTrim.h"
#include "engine/core/World.h"

namespace qp::app {
namespace {

TEST(HeapTrim, TrimsOnceAfterEachChangeOfTheLoadedScenes) {
  World world;
  HeapTrim trim;
  trim.afterFrame(world);
  EXPECT_FALSE(trim.afterFrame(world));
  Scene* menu = world.addScene("Menu", 0, "");
  EXPECT_TRUE(trim.afterFrame(world));
  EXPECT_FALSE(trim.afterFrame(world));
  Scene* level = world.addScene("Level1", 1, "");
  EXPECT_TRUE(trim.afterFrame(world));
  world.removeScene(menu);
  world.frame(1.0 / 60);  // the removed scene is forgotten at the frame's end
  EXPECT_TRUE(trim.afterFrame(world));
  EXPECT_FALSE(trim.afterFrame(world));
  world.removeScene(level);
  world.addScene("Level2", 2, "");  // as many scenes as before, another one
  world.frame(1.0 / 60);
  EXPECT_TRUE(trim.afterFrame(world));
}

}  // namespace
}  // namespace qp::app
