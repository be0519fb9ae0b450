// The layout helpers at different screen shapes: a background that covers the screen without
// being stretched, and a grid that takes the first column count that fits.
#include <gtest/gtest.h>

#include "engine/EngineComponents.h"
#include "engine/appsupport/Application.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace qp {
namespace {

// A canvas of reference 1920x1080 that matches its height: its units are the screen's pixels
// times 1080 / screen height.
const char* kScreen = R"({"format": 1, "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1920, 1080], "matchWidthOrHeight": 1}}],
   "children": [
     {"name": "Background", "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
       {"type": "AspectRatioFitter", "fields": {"aspectRatio": 2}}]},
     {"name": "Grid", "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
       {"type": "GridLayout", "fields": {"cellSize": [100, 100], "spacing": [20, 10], "columnChoices": [8, 4]}}],
      "children": [
        {"name": "A", "components": [{"type": "RectTransform"}]},
        {"name": "B", "components": [{"type": "RectTransform"}]},
        {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}]},
        {"name": "C", "components": [{"type": "RectTransform"}]},
        {"name": "D", "components": [{"type": "RectTransform"}]},
        {"name": "E", "components": [{"type": "RectTransform"}]}]}
   ]}
]})";

struct ShapeCase {
  const char* name;
  int screenW, screenH;
  Vec2 background;  // its size in canvas units
  int columns;
  Vec2 firstCell, fifthCell;  // A and E (the hidden one takes no cell)
};

class Layouts : public ::testing::TestWithParam<ShapeCase> {
 protected:
  void SetUp() override { registerEngineComponents(Registry::global()); }
  void TearDown() override { Application::global().setScreenSize(1920, 1080); }
};

TEST_P(Layouts, Table) {
  const ShapeCase& c = GetParam();
  Application::global().setScreenSize(c.screenW, c.screenH);
  World world;
  std::string error;
  ASSERT_TRUE(SceneManager::of(world).loadSceneText(kScreen, "layout.json", LoadMode::Additive, &error)) << error;
  world.frame(0.02);
  auto rect = [&](const char* path) { return world.findByPath(path)->getComponent<RectTransform>(); };
  const Vec2 bg = rect("Canvas/Background")->size();
  EXPECT_NEAR(bg.x, c.background.x, 0.5);
  EXPECT_NEAR(bg.y, c.background.y, 0.5);
  EXPECT_EQ(world.findByPath("Canvas/Grid")->getComponent<GridLayout>()->columns(), c.columns);
  EXPECT_NEAR(rect("Canvas/Grid/A")->anchoredPosition.x, c.firstCell.x, 1e-3);
  EXPECT_NEAR(rect("Canvas/Grid/A")->anchoredPosition.y, c.firstCell.y, 1e-3);
  EXPECT_NEAR(rect("Canvas/Grid/E")->anchoredPosition.x, c.fifthCell.x, 1e-3);
  EXPECT_NEAR(rect("Canvas/Grid/E")->anchoredPosition.y, c.fifthCell.y, 1e-3);
}

// Five cells: one row of eight columns (centred: -2..2 steps of 120), or two rows of four.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Layouts,
    ::testing::Values(
        // 1920 x 1080 units: wider than 2:1? No (1.78): the height is kept, the width grows.
        ShapeCase{"Landscape", 1920, 1080, {2160, 1080}, 8, {-420, 0}, {60, 0}},
        // 2560 x 1080 pixels are 2560 x 1080 units: wider than 2:1, so the width is kept.
        ShapeCase{"UltraWide", 2560, 1080, {2560, 1280}, 8, {-420, 0}, {60, 0}},
        // 720 x 1280 pixels are 607.5 x 1080 units: eight columns (940) do not fit, four (460) do.
        ShapeCase{"Portrait", 720, 1280, {2160, 1080}, 4, {-180, 55}, {-180, -55}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qp
