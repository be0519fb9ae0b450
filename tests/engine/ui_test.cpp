// Interface layout, hit testing, pointer events and controls, on scenes built from text.
#include <gtest/gtest.h>

#include "engine/EngineComponents.h"
#include "engine/appsupport/Application.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace qp {
namespace {

// Counts what a target receives through bindings.
struct UiTestSink : Component {
  int clicks = 0;
  // One Json list holds what Got, GotFloat and GotInt receive, in order of arrival, so a test can
  // compare a whole mixed sequence such as true, 7, 0.25 at once.
  std::vector<Json> values;
  void Clicked() { ++clicks; }
  void Got(bool v) { values.push_back(v); }
  void GotFloat(float v) { values.push_back(v); }
  void GotInt(int v) { values.push_back(v); }
};

// The fixture gives each test a fresh World, while the component registry and the Application's
// screen size are global and outlive it. Tests add scenes through load() and reach their parts by
// path through get().
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerEngineComponents(Registry::global());
    // The quoted names are what scene text uses in a binding's "component" and "method". Renaming
    // one here without changing the scenes makes their bindings fail to load.
    Registry::global()
        .component<UiTestSink>("UiTestSink")
        .method("Clicked", &UiTestSink::Clicked)
        .method("Got", &UiTestSink::Got)
        .method("GotFloat", &UiTestSink::GotFloat)
        .method("GotInt", &UiTestSink::GotInt);
    // Pointer positions in the tests are screen pixels worked out for 1920 x 1080, so the size has
    // to be set before any hit test.
    Application::global().setScreenSize(1920, 1080);
  }
  // The screen size is global, so the sizes tried by the anchor test must not leak into whatever
  // runs next.
  void TearDown() override { Application::global().setScreenSize(1920, 1080); }

  // Takes just the JSON array of objects and wraps it in the format envelope. A failed load is
  // recorded with the loader's message but does not stop the test, and null is returned.
  Scene* load(const std::string& objects) {
    std::string err;
    Scene* s = SceneManager::of(world).loadSceneText(R"({"format": 1, "objects": )" + objects + "}", "ui.json",
                                            LoadMode::Additive, &err);
    EXPECT_TRUE(s) << err;
    return s;
  }
  // A path that finds nothing is recorded as a failure and gives null. The component itself is not
  // checked here, so a caller that dereferences the result relies on the scene text having put a T
  // on that object.
  template <class T>
  T* get(const std::string& path) {
    SceneObject* o = world.findByPath(path);
    EXPECT_TRUE(o) << path;
    return o ? o->getComponent<T>() : nullptr;
  }
  World world;
};

// Screen y grows upwards. Panel stretches over the canvas, and its negative sizeDelta shrinks it:
// 1920 - 200 = 1720 by 1080 - 100 = 980. Play is anchored to Panel's top left corner (100, 1030)
// and moved by (50, -50), so its own top left is (150, 980) and its bottom is 980 - 120 = 860.
// Cover comes after Play among the siblings, so once active it is drawn on top.
const char* kPanel = R"([
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1920, 1080], "matchWidthOrHeight": 1}},
                                     {"type": "RectTransform"}],
   "children": [
     {"name": "Sink", "components": [{"type": "UiTestSink"}]},
     {"name": "Panel", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-200, -100]}},
        {"type": "Image"}],
      "children": [
        {"name": "Play", "components": [
           {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                                "anchoredPosition": [50, -50], "sizeDelta": [400, 120]}},
           {"type": "Image"},
           {"type": "Button", "fields": {"onClick": [{"target": "Canvas/Sink", "component": "UiTestSink", "method": "Clicked"}]}}],
         "children": [{"name": "Label", "components": [
           {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
           {"type": "Text", "fields": {"text": "Играть"}}]}]},
        {"name": "Cover", "active": false, "components": [
           {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
           {"type": "Image"}]}
      ]}
   ]}
])";

// With match 1 the scale is screen height over 1080. At 2400 x 1080 it stays 1 and the canvas is
// 2400 units wide, so the stretched panel becomes 2400 - 200 = 2200 wide while Play, anchored to a
// single corner, keeps its size.
TEST_F(UiTest, RectanglesFollowAnchorsAndScaleWithTheScreen) {
  load(kPanel);
  struct Case {
    int w, h;
    Rect panel, play;
  } cases[] = {
      // Reference size: the panel is inset by 100 x 50 on each side; Play hangs from its top left.
      {1920, 1080, {100, 50, 1720, 980}, {150, 860, 400, 120}},
      // Half the height with match 1 (height): everything scales by 0.5.
      {960, 540, {50, 25, 860, 490}, {75, 430, 200, 60}},
      // A wider screen of the same height: more canvas units across, the same scale.
      {2400, 1080, {100, 50, 2200, 980}, {150, 860, 400, 120}},
  };
  for (const auto& c : cases) {
    // No frame runs between changing the size and reading the rectangles, so screenRect() has to
    // answer for the current screen size straight away.
    Application::global().setScreenSize(c.w, c.h);
    EXPECT_EQ(get<RectTransform>("Canvas/Panel")->screenRect(), c.panel) << c.w << "x" << c.h;
    EXPECT_EQ(get<RectTransform>("Canvas/Panel/Play")->screenRect(), c.play) << c.w << "x" << c.h;
  }
}

TEST_F(UiTest, ObjectScaleGrowsTheRectangleAroundItsPivot) {
  load(kPanel);
  SceneObject* play = world.findByPath("Canvas/Panel/Play");
  // The local scale multiplies the size after the anchors have given it: 400 x 1.1 = 440 and 120 x
  // 1.1 = 132.
  play->setLocalScale({1.1f, 1.1f, 1.1f});
  Rect r = get<RectTransform>("Canvas/Panel/Play")->screenRect();
  // The pivot is the top left corner (150, 980): it stays, the rest grows by 10 %.
  EXPECT_NEAR(r.x, 150, 1e-3);
  // y + h is the top edge. With the top held at 980 and the height now 132, the bottom moves down
  // from 860 to 848.
  EXPECT_NEAR(r.y + r.h, 980, 1e-3);
  EXPECT_NEAR(r.w, 440, 1e-3);
  EXPECT_NEAR(r.h, 132, 1e-3);
  // Children scale with it.
  EXPECT_NEAR(get<RectTransform>("Canvas/Panel/Play/Label")->screenRect().w, 440, 1e-3);
}

TEST_F(UiTest, ClickReachesTheBindingThroughHitTesting) {
  load(kPanel);
  PointerEvents pe(world);
  auto* sink = get<UiTestSink>("Canvas/Sink");
  // Play covers x 150..550 and y 860..980, so the first point is inside it. The second is inside
  // Panel but clear of Play. Changing the layout in kPanel means choosing these points again.
  Vec2 onPlay{300, 950}, onPanel{1000, 500};
  // The Label's rectangle covers the whole button, yet the expected answer is Play and not its
  // text child.
  EXPECT_EQ(pe.hitTest(onPlay), world.findByPath("Canvas/Panel/Play"));
  EXPECT_EQ(pe.hitTest(onPanel), world.findByPath("Canvas/Panel"));

  pe.pointerDown(onPlay);
  pe.pointerUp(onPlay);
  EXPECT_EQ(sink->clicks, 1);

  // Pressed on the button, released elsewhere: no click.
  pe.pointerDown(onPlay);
  pe.pointerUp(onPanel);
  EXPECT_EQ(sink->clicks, 1);

  // A panel drawn over the button takes the hit.
  world.findByPath("Canvas/Panel/Cover")->setActive(true);
  EXPECT_EQ(pe.hitTest(onPlay), world.findByPath("Canvas/Panel/Cover"));
  // Cover has no Button, so the press and release end on it and the count stays at 1. The click
  // does not fall through to the button underneath.
  pe.pointerDown(onPlay);
  pe.pointerUp(onPlay);
  EXPECT_EQ(sink->clicks, 1);

  // A button that cannot be used ignores the click.
  world.findByPath("Canvas/Panel/Cover")->setActive(false);
  get<Button>("Canvas/Panel/Play")->interactable = false;
  pe.pointerDown(onPlay);
  pe.pointerUp(onPlay);
  EXPECT_EQ(sink->clicks, 1);
}

// Enter and exit go to every object of the hovered chain that gains or loses the pointer.
struct UiHoverProbe : Component, PointerEnterHandler, PointerExitHandler {
  // Must be set before the first pointer move, because both handlers write through it without a
  // null check.
  std::vector<std::string>* log = nullptr;
  void onPointerEnter(const PointerEventData&) override { log->push_back("enter " + name()); }
  void onPointerExit(const PointerEventData&) override { log->push_back("exit " + name()); }
};

TEST_F(UiTest, EnterAndExitFollowTheHoveredChain) {
  load(kPanel);
  std::vector<std::string> log;
  // Probes sit on Panel and Play but not on Canvas, so the log shows just these two links of the
  // hovered chain.
  for (const char* p : {"Canvas/Panel", "Canvas/Panel/Play"}) world.findByPath(p)->addComponent<UiHoverProbe>()->log = &log;
  PointerEvents pe(world);
  pe.pointerMove({1000, 500});  // the panel
  // Panel is still in the chain when the pointer goes into its child, so it gets no exit here, and
  // no second enter when the pointer comes back out of Play.
  pe.pointerMove({300, 950});   // the button inside it
  pe.pointerMove({1000, 500});  // back to the panel
  pe.pointerMove({10, 10});     // outside everything
  EXPECT_EQ(log, (std::vector<std::string>{"enter Panel", "enter Play", "exit Play", "exit Panel"}));
}

// The controls are placed by offsets from the canvas centre, (960, 540) on a 1920 x 1080 screen.
// Check, Fill and Handle lie over their controls and have raycastTarget off, so that a press
// reaches the Toggle, Slider or Joystick on the parent.
const char* kControls = R"([
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"matchWidthOrHeight": 0}}, {"type": "RectTransform"}],
   "children": [
     {"name": "Sink", "components": [{"type": "UiTestSink"}]},
     {"name": "Toggle", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 300], "sizeDelta": [100, 100]}},
        {"type": "Image"},
        {"type": "Toggle", "fields": {"graphic": "Canvas/Toggle/Check",
           "onValueChanged": [{"target": "Canvas/Sink", "component": "UiTestSink", "method": "Got"}]}}],
      "children": [{"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"raycastTarget": false}}]}]},
     {"name": "Slider", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 0], "sizeDelta": [600, 40]}},
        {"type": "Image"},
        {"type": "Slider", "fields": {"fillRect": "Canvas/Slider/Fill",
           "onValueChanged": [{"target": "Canvas/Sink", "component": "UiTestSink", "method": "GotFloat"}]}}],
      "children": [{"name": "Fill", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                                                  {"type": "Image", "fields": {"raycastTarget": false}}]}]},
     {"name": "Stick", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [-600, -300], "sizeDelta": [300, 300]}},
        {"type": "Image"},
        {"type": "Joystick", "fields": {"handleRange": 100, "horizontalAxis": "Horizontal", "verticalAxis": "Vertical"}}],
      "children": [{"name": "Handle", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [140, 140]}},
                                                    {"type": "Image", "fields": {"raycastTarget": false}}]}]}
   ]}
])";

TEST_F(UiTest, ToggleSliderAndJoystickReportTheirValues) {
  load(kControls);
  PointerEvents pe(world);
  auto* sink = get<UiTestSink>("Canvas/Sink");
  auto* toggle = get<Toggle>("Canvas/Toggle");
  auto* check = world.findByPath("Canvas/Toggle/Check")->getComponent<Image>();
  EXPECT_FALSE(check->enabled());  // off: no check mark

  // The toggle's centre: x 960 + 0, y 540 + 300 = 840.
  Vec2 onToggle{960, 840};
  pe.pointerDown(onToggle);
  pe.pointerUp(onToggle);
  EXPECT_TRUE(toggle->isOn);
  EXPECT_TRUE(check->enabled());
  // The order matters. The silent call has already turned the toggle off, so the next call finds
  // no change to report, and the click's true remains the one value in the list.
  toggle->setIsOnWithoutNotify(false);  // silent: no report
  toggle->setIsOn(false);               // no change: no report
  EXPECT_EQ(sink->values, (std::vector<Json>{true}));

  // The slider spans x 660..1260 at y 520..560: a press at a quarter sets 0.25, a drag past
  // the end clamps to 1, and the fill follows.
  sink->values.clear();
  auto* slider = get<Slider>("Canvas/Slider");
  // A quarter of the way along: 660 + 0.25 x 600 = 810.
  pe.pointerDown({810, 540});
  EXPECT_NEAR(slider->value, 0.25f, 1e-5);
  pe.pointerMove({5000, 540});
  pe.pointerUp({5000, 540});
  EXPECT_FLOAT_EQ(slider->value, 1.0f);
  EXPECT_FLOAT_EQ(get<RectTransform>("Canvas/Slider/Fill")->anchorMax.x, 1.0f);
  // One report for the press (0.25) and one for the drag (1). The release at the same position
  // changes nothing and adds none.
  ASSERT_EQ(sink->values.size(), 2u);

  // The joystick's centre is (360, 240); 100 canvas units = 100 pixels at this screen size.
  auto* stick = get<Joystick>("Canvas/Stick");
  // 50 pixels right of the centre over a handleRange of 100 gives 0.5.
  pe.pointerDown({410, 240});
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-5);
  EXPECT_NEAR(stick->Vertical(), 0.0f, 1e-5);
  // The pointer is 240 units below the centre, or 2.4 ranges, which is cut to length 1. The handle
  // is then drawn at 1 x 100 units, not under the pointer.
  pe.pointerMove({360, 0});  // far below: clamped to length 1
  EXPECT_NEAR(stick->Vertical(), -1.0f, 1e-5);
  EXPECT_NEAR(get<RectTransform>("Canvas/Stick/Handle")->anchoredPosition.y, -100.0f, 1e-3);
  pe.pointerUp({360, 0});
  EXPECT_EQ(stick->input(), (Vec2{0, 0}));
  EXPECT_EQ(get<RectTransform>("Canvas/Stick/Handle")->anchoredPosition, (Vec2{0, 0}));

  // Unheld, it follows its input axes (the desktop's keys), a diagonal unnormalised; the
  // handle shows them within its range. A pointer takes over while it holds the joystick.
  world.input().setAxis("Horizontal", -1);
  world.input().setAxis("Vertical", 1);
  EXPECT_EQ(stick->input(), (Vec2{-1, 1}));
  // The axes can be read from input() at once, but the handle is moved by the frame. Its offset is
  // limited to the range along the diagonal: -100 / sqrt(2) = -70.71 in x, though input() itself
  // keeps (-1, 1).
  world.frame(0.02);
  EXPECT_NEAR(get<RectTransform>("Canvas/Stick/Handle")->anchoredPosition.x, -70.71f, 0.01f);
  pe.pointerDown({410, 240});
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-5);
  world.frame(0.02);
  // The axes still hold (-1, 1) here, so 0.5 x 100 = 50 shows that the frame placed the handle
  // from the pointer's value.
  EXPECT_NEAR(get<RectTransform>("Canvas/Stick/Handle")->anchoredPosition.x, 50.0f, 1e-3);
  pe.pointerUp({410, 240});
  // The axes were never reset, so letting go returns to them and not to zero as it did earlier.
  EXPECT_EQ(stick->input(), (Vec2{-1, 1}));
}

TEST_F(UiTest, CanvasGroupsFadeAndShield) {
  load(kPanel);
  SceneObject* panel = world.findByPath("Canvas/Panel");
  // The group is put on Panel while the checks look at its child Play, so both settings have to be
  // inherited down the tree.
  auto* group = panel->addComponent<CanvasGroup>();
  group->alpha = 0.5f;
  group->blocksRaycasts = false;
  bool sawPlay = false;
  for (const auto& item : collectUiDrawList(world)) {
    if (item.object->name() == "Play") {
      sawPlay = true;
      EXPECT_FLOAT_EQ(item.color.a, 0.5f);
      EXPECT_FALSE(item.hittable);
    }
  }
  // Without this the test would pass when Play is absent from the draw list, since the checks in
  // the loop would not run.
  EXPECT_TRUE(sawPlay);
  // Panel lies under the same group, so the ray finds nothing behind Play either and the result is
  // null.
  EXPECT_EQ(PointerEvents(world).hitTest({300, 950}), nullptr);
}

TEST_F(UiTest, BadBindingsAreReportedWithTheirPlace) {
  struct Case {
    const char* binding;
    const char* message;
    const char* control = "Button";  // its event: onClick, or onValueChanged for the others
  } cases[] = {
      {R"({"target": "Nowhere", "component": "UiTestSink", "method": "Clicked"})", "no object at path \"Nowhere\""},
      {R"({"target": "Sink", "component": "UiTestSink", "method": "Jump"})", "UiTestSink has no bindable operation \"Jump\""},
      {R"({"target": "Sink", "component": "NoSuchType", "method": "Clicked"})", "unknown component type \"NoSuchType\""},
      {R"({"target": "Sink", "component": "UiTestSink", "method": "GotInt", "argument": "three"})",
       "UiTestSink.GotInt takes a whole number"},
      {R"({"target": "Button", "component": "UiTestSink", "method": "Clicked"})", "the object \"Button\" has no UiTestSink"},
      // Without an argument the operation gets what the event passes, which must fit it.
      {R"({"target": "Sink", "component": "UiTestSink", "method": "GotInt"})",
       "UiTestSink.GotInt takes a whole number and the event passes nothing: give the binding an \"argument\""},
      {R"({"target": "Sink", "component": "SceneObject", "method": "SetActive"})",
       "SceneObject.SetActive takes true or false and the event passes nothing"},
      {R"({"target": "Sink", "component": "UiTestSink", "method": "GotFloat"})",
       "UiTestSink.GotFloat takes a number and the event passes true or false", "Toggle"},
      {R"({"target": "Sink", "component": "UiTestSink", "method": "GotInt"})",
       "UiTestSink.GotInt takes a whole number and the event passes a number", "Slider"},
      {R"({"target": "Sink", "component": "SceneObject", "method": "SetActive"})",
       "SceneObject.SetActive takes true or false and the event passes a number", "Slider"},
  };
  for (const auto& c : cases) {
    const std::string control = c.control;
    const std::string event = control == "Button" ? "onClick" : "onValueChanged";
    // The object is named "Button" even when it carries a Toggle or a Slider, which is why the
    // expected place below has a fixed object name but a varying component. Its event has a single
    // binding, hence the index 0.
    std::string text = R"({"format": 1, "objects": [{"name": "Sink", "components": [{"type": "UiTestSink"}]},
      {"name": "Button", "components": [{"type": ")" + control + R"(", "fields": {")" + event + R"(": [)" +
                       c.binding + "]}}]}]}";
    std::string err;
    EXPECT_FALSE(SceneManager::of(world).loadSceneText(text, "bad.json", LoadMode::Additive, &err));
    // The place and the cause are looked for separately. A Slider row must contain: bad.json:
    // object "Button", component "Slider", field "onValueChanged[0]".
    EXPECT_NE(err.find("bad.json: object \"Button\", component \"" + control + "\", field \"" + event + "[0]\""),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

TEST_F(UiTest, BindingsCanShowAndHideTheirTargetObject) {
  // "SceneObject" in a binding means the target object itself; Screen lists no components at all.
  // Back passes its fixed false, while Show has no argument and so hands on the toggle's value.
  load(R"([{"name": "Screen"},
           {"name": "Back", "components": [{"type": "Button", "fields": {"onClick": [
              {"target": "Screen", "component": "SceneObject", "method": "SetActive", "argument": false}]}}]},
           {"name": "Show", "components": [{"type": "Toggle", "fields": {"onValueChanged": [
              {"target": "Screen", "component": "SceneObject", "method": "SetActive"}]}}]}])");
  SceneObject* screen = world.findByPath("Screen");
  get<Button>("Back")->click();
  EXPECT_FALSE(screen->activeSelf());
  get<Toggle>("Show")->setIsOn(true);  // the toggle's own value
  EXPECT_TRUE(screen->activeSelf());

  std::string err;
  // Calls the loader directly, because load() would record the expected failure as a failed test.
  EXPECT_FALSE(SceneManager::of(world).loadSceneText(
      R"({"format": 1, "objects": [{"name": "B", "components": [{"type": "Button", "fields": {"onClick": [
         {"target": "B", "component": "SceneObject", "method": "Destroy"}]}}]}]})",
      "bad.json", LoadMode::Additive, &err));
  EXPECT_NE(err.find("an object's own bindable operation is \"SetActive\", not \"Destroy\""), std::string::npos) << err;
}

TEST_F(UiTest, BindingsPassTheirOwnArgumentOrTheEventValue) {
  load(R"([{"name": "Sink", "components": [{"type": "UiTestSink"}]},
           {"name": "T", "components": [{"type": "Toggle", "fields": {"onValueChanged": [
              {"target": "Sink", "component": "UiTestSink", "method": "Got"},
              {"target": "Sink", "component": "UiTestSink", "method": "GotInt", "argument": 7}]}}]},
           {"name": "S", "components": [{"type": "Slider", "fields": {"onValueChanged": [
              {"target": "Sink", "component": "UiTestSink", "method": "GotFloat"}]}}]}])");
  // One change runs both bindings in the order they are listed: Got receives the event's true, and
  // GotInt receives its own 7 in place of it.
  get<Toggle>("T")->setIsOn(true);
  get<Slider>("S")->setValue(0.25f);
  EXPECT_EQ(get<UiTestSink>("Sink")->values, (std::vector<Json>{true, 7, 0.25f}));
}

}  // namespace
}  // namespace qp
