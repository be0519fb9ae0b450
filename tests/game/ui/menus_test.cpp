// Menu navigation and the level selector: level buttons numbered and shown completed, current or
// locked from the stored progress; moves that refuse locked levels and wrap round the ends; one
// move per press of a direction; Return, Space or a pad's A pressing the highlighted button,
// Escape or a pad's B the menu's back control, and only the menu shown last taking the keys.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "game/core/PreferenceKeys.h"
#include "game/ui/LastLevel.h"
#include "game/ui/LevelSelector.h"
#include "game/ui/Menu.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

// A level tile as the game's menu scene makes it: lock, number plate, completed mark, frame.
std::string tile(int i) {
  // The raw literal ends inside the name's quotes, so the ordinary string after the number closes
  // both name and object. Names count from 1 while indices count from 0: tile(0) is "L1" and
  // tile(15) is "L16", which is why the path helpers below add 1.
  return R"({"template": "Tile", "name": "L)" + std::to_string(i + 1) + "\"}";
}

// Builds the scene text with the sixteen tiles spliced in after Back. That order matters: Back is
// button 0 and level index i is button i + 1, and the move tests count on it. The selector starts
// inactive so that a test can store the progress before the screen first appears.
std::string selectorScene() {
  std::string tiles;
  for (int i = 0; i < 16; ++i) tiles += (i ? ", " : "") + tile(i);
  return R"({
  "format": 1,
  "templates": {
    "Tile": {
      "components": [
        {"type": "RectTransform"}, {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [{"target": ".", "component": "LevelSelector", "method": "StartLevel"}]}},
        {"type": "LevelSelector", "fields": {"closed": "./Lock", "complete": "./Plate", "completeElement": "./Done", "selected": "./Frame"}}
      ],
      "children": [
        {"name": "Frame", "active": false, "components": [{"type": "RectTransform"}]},
        {"name": "Lock", "active": false, "components": [{"type": "RectTransform"}]},
        {"name": "Plate", "components": [{"type": "RectTransform"}], "children": [
          {"name": "Number", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "?"}}]}]},
        {"name": "Done", "active": false, "components": [{"type": "RectTransform"}]}
      ]
    }
  },
  "objects": [
    {"name": "Picker", "components": [{"type": "Canvas"}], "children": [
      {"name": "Under", "components": [{"type": "RectTransform"}, {"type": "Menu"}], "children": [
        {"name": "A", "components": [{"type": "RectTransform"}, {"type": "ButtonControl"}]},
        {"name": "B", "components": [{"type": "RectTransform"}, {"type": "ButtonControl"}]}]},
      {"name": "Selector", "active": false,
       "components": [{"type": "RectTransform"}, {"type": "Menu", "fields": {"cancelControl": "Picker/Selector/Back"}}],
       "children": [
         {"name": "Back", "components": [{"type": "RectTransform"}, {"type": "Image"},
           {"type": "Button", "fields": {"onClick": [{"target": "Picker/Selector", "component": "SceneObject", "method": "SetActive", "argument": false}]}},
           {"type": "ButtonControl"}]},
         )" + tiles + R"(
       ]}
    ]}
  ]
})";
}

class LevelSelectorMenu : public GameTest {
 protected:
  void SetUp() override {
    loadMenu();
    std::string error;
    // A mistake in the spliced text shows up here with the loader's message, instead of as failed
    // path lookups in each test.
    ASSERT_NE(SceneManager::of(*world).loadSceneText(selectorScene(), "selector.json", LoadMode::Additive, &error), nullptr)
        << error;
  }
  // Opens the selector with the stored progress `p`, as the selector screen is opened.
  void open(int p) {
    // The progress has to be stored before SetLevelData(), which sets each tile's lock, number and
    // completed mark from it.
    SaveSystem::instance->saveData.levelProgress = p;
    at("Picker/Selector")->setActive(true);
    menu()->SetLevelData();
    frame();  // the menu's first frame collects its buttons
  }
  Menu* menu() { return get<Menu>("Picker/Selector"); }
  LevelSelector* level(int index) { return get<LevelSelector>("Picker/Selector/L" + std::to_string(index + 1)); }
  std::string number(int index) { return get<Text>("Picker/Selector/L" + std::to_string(index + 1) + "/Plate/Number")->text; }
  bool shownPart(int index, const char* part) {
    return shownSelf("Picker/Selector/L" + std::to_string(index + 1) + "/" + part);
  }
  // Holds the key for one frame and leaves it up for another, so the next press counts as a new
  // one. Callers therefore see the state one frame after the release.
  void press(KeyCode key) {
    world->input().setKey(key, true);
    frame();
    world->input().setKey(key, false);
    frame();
  }
  void pressButton(const char* name) {
    world->input().setButton(name, true);
    frame();
    world->input().setButton(name, false);
    frame();
  }
};

struct ProgressCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  int progress;
  int completedBelow;  // levels 0 .. completedBelow-1 show the completed mark
};

class Progress : public LevelSelectorMenu, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(Progress, ShowsCompletedCurrentAndLocked) {
  const ProgressCase& c = GetParam();
  open(c.progress);
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE("level index " + std::to_string(i));
    // The level whose index equals the progress is open but not completed. With progress 5,
    // indices 0 to 4 are completed, 5 is current and 6 to 15 are locked.
    const bool locked = i > c.progress;
    EXPECT_EQ(level(i)->level(), i);
    EXPECT_EQ(level(i)->closedLevel, locked);
    EXPECT_EQ(number(i), locked ? std::string(LevelSelector::kLockedText) : std::to_string(i + 1));
    // The plate stays up on a locked tile too; only its text changes.
    EXPECT_TRUE(shownPart(i, "Plate"));
    EXPECT_EQ(shownPart(i, "Lock"), locked);
    EXPECT_EQ(shownPart(i, "Done"), i < c.completedBelow);
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, Progress,
                         ::testing::Values(ProgressCase{"NewPlayer", 0, 0}, ProgressCase{"FiveWon", 5, 5},
                                           ProgressCase{"AllOpenTheLastStaysCurrent", 15, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelSelectorMenu, ALevelWonSinceTheLastVisitIsOpenAtTheNext) {
  open(0);
  EXPECT_TRUE(level(1)->closedLevel);
  SaveSystem::instance->saveData.levelProgress = 1;
  // The screen stays open here: calling SetLevelData() again is enough to unlock the tile and
  // replace the locked text with its number.
  menu()->SetLevelData();
  EXPECT_FALSE(level(1)->closedLevel);
  EXPECT_EQ(number(1), "2");
}

// The menu's buttons: the back control (0), then the sixteen levels (1..16).
struct MoveCase {
  const char* name;
  int progress;
  int from;
  // True moves towards button 0, false towards the last one.
  bool up;
  // Equal to `from` when the move is refused.
  int to;
};

class Moves : public LevelSelectorMenu, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moves, Table) {
  const MoveCase& c = GetParam();
  open(c.progress);
  // The table indexes buttons up to 16, so a shorter list must stop the test here.
  ASSERT_EQ(menu()->buttons.size(), 17u);
  // Puts the selection straight on the starting button, even a locked one, as the rows with
  // progress 0 starting from 16 need.
  menu()->SetButtonAsCurrent(menu()->buttons[c.from].get());
  menu()->NextButton(c.up);
  EXPECT_EQ(menu()->current(), c.to);
}

// Button n is locked when n - 1 is above the progress. With progress 5, button 6 (index 5) is the
// last open one, so a step down to 7 is refused and the selection stays on 6. Wrapping skips that
// check: with progress 0, going up from 0 still lands on locked 16.
INSTANTIATE_TEST_SUITE_P(
    Rules, Moves,
    ::testing::Values(MoveCase{"DownToAnOpenLevel", 5, 1, false, 2},
                      MoveCase{"DownOntoALockedLevelIsRefused", 5, 6, false, 6},
                      MoveCase{"DownFromTheLastWrapsToTheFirst", 15, 16, false, 0},
                      MoveCase{"DownFromTheLastLockedOneWrapsToo", 0, 16, false, 0},
                      MoveCase{"UpOntoALockedLevelIsRefused", 0, 16, true, 16},
                      MoveCase{"UpToTheFirstButtonIsNeverRefused", 0, 1, true, 0},
                      MoveCase{"UpFromTheFirstWrapsToTheLastEvenLocked", 0, 0, true, 16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelSelectorMenu, ARefusedMoveHidesTheSelectionFrameUntilTheNextMove) {
  open(0);
  menu()->SetButtonAsCurrent(level(0));
  ASSERT_TRUE(shownPart(0, "Frame"));
  // Button 2 is level index 1, locked at progress 0, so the selection stays on button 1 but its
  // frame goes out.
  menu()->NextButton(false);
  EXPECT_EQ(menu()->current(), 1);
  EXPECT_FALSE(shownPart(0, "Frame"));
  menu()->NextButton(true);
  EXPECT_EQ(menu()->current(), 0);
  // The selection is now on Back, so the tile's frame stays hidden.
  EXPECT_FALSE(shownPart(0, "Frame"));
}

TEST_F(LevelSelectorMenu, AHeldDirectionMovesOneButtonUntilReleased) {
  open(15);
  ASSERT_EQ(menu()->current(), 0);
  world->input().setAxis("Vertical", -1);  // down
  frames(10);
  EXPECT_EQ(menu()->current(), 1);
  // A frame with the axis at rest ends the first press; without it the next push would still count
  // as the same hold.
  world->input().setAxis("Vertical", 0);
  frame();
  // A partial push is enough to count as a press.
  world->input().setAxis("Vertical", -0.6f);
  frame();
  EXPECT_EQ(menu()->current(), 2);
}

TEST_F(LevelSelectorMenu, AHorizontalMenuMovesDownItWithRight) {
  open(15);
  menu()->horizontal = true;
  world->input().setAxis("Horizontal", 1);
  frame();
  EXPECT_EQ(menu()->current(), 1);
  world->input().setAxis("Horizontal", 0);
  world->input().setAxis("Vertical", -1);
  // Two frames, so that a move delayed by the release of the other axis would show as well.
  frames(2);
  EXPECT_EQ(menu()->current(), 1) << "a horizontal menu ignores up and down";
}

struct HighlightCase {
  bool rotate;
  bool chosen;
  float scale;
  float tilt;
  bool reducedMotion = false;  // the player's choice: no tilting
};

class Highlight : public LevelSelectorMenu, public ::testing::WithParamInterface<HighlightCase> {};

TEST_P(Highlight, ScalesAndTilts) {
  const HighlightCase& c = GetParam();
  open(15);
  // Progress 15 leaves this level open, so its lock plays no part.
  ButtonControl* b = level(3);
  b->rotateSelected = c.rotate;
  preferences().setInt(prefkeys::kReducedMotion, c.reducedMotion ? 1 : 0);
  // Choosing first gives the unchosen row something to undo, and makes the chosen rows choose
  // twice: the scale must stay 1.1 and not grow to 1.21.
  b->ChooseButton(true);
  b->ChooseButton(c.chosen);
  EXPECT_FLOAT_EQ(b->object()->localScale().x, c.scale);
  EXPECT_FLOAT_EQ(b->object()->localScale().y, c.scale);
  EXPECT_NEAR(b->object()->localEulerAngles().z, c.tilt, 1e-3);
  EXPECT_EQ(shownPart(3, "Frame"), c.chosen);
}

// Tilt needs both rotateSelected and motion not reduced; the scale follows the choice alone.
INSTANTIATE_TEST_SUITE_P(Rules, Highlight,
                         ::testing::Values(HighlightCase{true, true, 1.1f, 10}, HighlightCase{false, true, 1.1f, 0},
                                           HighlightCase{true, false, 1, 0}, HighlightCase{true, true, 1.1f, 0, true}));

TEST_F(LevelSelectorMenu, ALockedLevelRefusesClicksAndPointing) {
  // Level index 5 is locked and is button 6; index 2 is the last open level and is button 3.
  open(2);
  level(5)->Submit();
  level(5)->OnClick();
  level(5)->Enter();
  EXPECT_FALSE(core()->isLevelLoading());
  EXPECT_NE(menu()->current(), 6);
  level(2)->Enter();
  EXPECT_EQ(menu()->current(), 3);
}

TEST_F(LevelSelectorMenu, ReturnStartsTheHighlightedLevel) {
  open(5);
  menu()->SetButtonAsCurrent(level(4));
  press(KeyCode::Return);
  // currentLevel holds the index, so the tile numbered 5 gives 4.
  EXPECT_EQ(core()->currentLevel, 4);
  EXPECT_TRUE(core()->isLevelLoading());
}

TEST_F(LevelSelectorMenu, TheActionButtonPressesLikeReturn) {
  open(5);
  menu()->SetButtonAsCurrent(level(2));
  pressButton("Action");  // Space, E or a pad's A
  EXPECT_EQ(core()->currentLevel, 2);
}

TEST_F(LevelSelectorMenu, CancelPressesTheBackControl) {
  open(5);
  pressButton("Cancel");
  // The menu's cancelControl names Back, whose click deactivates the selector, so a hidden
  // selector shows that the click went through.
  EXPECT_FALSE(shownSelf("Picker/Selector"));
}

TEST_F(LevelSelectorMenu, OnlyTheMenuShownLastTakesTheKeys) {
  open(15);
  // Another menu was shown first; the selector over it takes the keys.
  Menu* start = get<Menu>("Picker/Under");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(Menu::focused(*world), menu());
  // Kept to show that the lower menu did not move along with the selector.
  const int startBefore = start->current();
  world->input().setAxis("Vertical", -1);
  frame();
  // Back to rest, so the push after Cancel is a new press for the lower menu.
  world->input().setAxis("Vertical", 0);
  frame();
  EXPECT_EQ(menu()->current(), 1);
  EXPECT_EQ(start->current(), startBefore);
  // Back closes the selector and the menu below takes the keys again.
  pressButton("Cancel");
  EXPECT_EQ(Menu::focused(*world), start);
  world->input().setAxis("Vertical", -1);
  frame();
  // This menu has two buttons, so had it also taken the earlier push, this one would have wrapped
  // it to 0.
  EXPECT_EQ(start->current(), 1);
}

// Elements marked for hiding in the last level hide whenever they are shown while its scene
// (the one with the trigger) is loaded, and only then.
TEST_F(GameTest, LastLevelElementsHideOnlyWhileTheLastLevelIsLoaded) {
  SceneObject* next = world->createObject("NextLevelButton");
  next->addComponent<LastLevelUI>();
  // The element hides at the moment it is shown, so each check switches it off and on again.
  next->setActive(false);
  next->setActive(true);
  EXPECT_TRUE(next->activeSelf());

  SceneObject* level = world->createObject("Level16");
  level->addComponent<LastLevelTrigger>();
  next->setActive(false);
  next->setActive(true);
  // No frame is run: the element has already hidden itself by the time setActive(true) returns.
  EXPECT_FALSE(next->activeSelf());

  world->destroy(level);
  frame();
  // It was left inactive by its own hiding, so this call alone is a new showing.
  next->setActive(true);
  EXPECT_TRUE(next->activeSelf());
}

}  // namespace
}  // namespace qp::game::test
