// The accessibility choices: kept in the preference store, applied to the interface's look at
// once and at the next start, and shown by the pause menu's controls.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/InterfaceLook.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "game/core/PreferenceKeys.h"
#include "game/ui/Accessibility.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

class Accessibility : public GameTest {
 protected:
  ~Accessibility() override { interfaceLook() = {}; }

  // A canvas with a dark and a light label, and the options with their two captions.
  void build() {
    SceneObject* canvas = world->createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<RectTransform>();
    dark = label(canvas, "Dark", {0.29f, 0.18f, 0.31f, 1});
    light = label(canvas, "Light", {1.0f, 0.96f, 0.88f, 1});
    options = world->createObject("Accessibility")->addComponent<AccessibilityOptions>();
    options->textSizeRu = Ref<Text>(label(canvas, "Ru", {1, 1, 1, 1}));
    options->textSizeEn = Ref<Text>(label(canvas, "En", {1, 1, 1, 1}));
    options->Refresh();
    frame();
  }
  Text* label(SceneObject* canvas, const char* name, Color color) {
    SceneObject* o = world->createObject(name, canvas);
    o->addComponent<RectTransform>();
    Text* t = o->addComponent<Text>();
    t->text = name;
    t->color = color;
    return t;
  }
  const UiDrawItem& drawn(const Text* text) {
    items = collectUiDrawList(*world);
    for (const UiDrawItem& item : items)
      if (item.text == text) return item;
    ADD_FAILURE() << "not drawn";
    return items.front();
  }

  Text *dark = nullptr, *light = nullptr;
  AccessibilityOptions* options = nullptr;
  std::vector<UiDrawItem> items;
};

TEST_F(Accessibility, TheTextSizeStepsRoundAndAreKept) {
  build();
  const float normal = drawn(dark).scale;
  struct Step {
    int stored;
    float scale;
    const char* caption;
  };
  for (const Step& s : {Step{1, 1.25f, "Text: large"}, Step{2, 1.5f, "Text: largest"}, Step{0, 1.0f, "Text: normal"},
                        Step{1, 1.25f, "Text: large"}}) {
    options->NextTextSize();
    EXPECT_EQ(store.getInt(prefkeys::kTextSize), s.stored);
    EXPECT_FLOAT_EQ(drawn(dark).scale, normal * s.scale) << s.caption;
    EXPECT_EQ(options->textSizeEn->text, s.caption);
  }
  EXPECT_EQ(options->textSizeRu->text, "Текст: крупный");

  // The next start: the look comes from the store as the options wake.
  interfaceLook() = {};
  newWorld();
  build();
  EXPECT_FLOAT_EQ(drawn(dark).scale, normal * 1.25f);
  EXPECT_EQ(options->textSizeEn->text, "Text: large");
}

TEST_F(Accessibility, HighContrastDrawsTextsInBlackOrWhiteByTheirBrightness) {
  build();
  const Color darkColor = dark->color;
  options->SetHighContrast(true);
  EXPECT_EQ(store.getInt(prefkeys::kHighContrast), 1);
  const Color d = drawn(dark).color, l = drawn(light).color;
  EXPECT_EQ((std::vector<float>{d.r, d.g, d.b}), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ((std::vector<float>{l.r, l.g, l.b}), (std::vector<float>{1, 1, 1}));
  EXPECT_FLOAT_EQ(dark->color.r, darkColor.r) << "the text's own colour is kept";
  options->SetHighContrast(false);
  EXPECT_FLOAT_EQ(drawn(dark).color.r, darkColor.r);
}

}  // namespace
}  // namespace qp::game::test
