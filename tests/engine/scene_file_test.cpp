// Scene files: every kind of field, templates with overrides, comments, and the errors a bad
// file gives: each names the file, the object path and the field, and nothing of the scene is
// made.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine_test_support.h"

namespace qp::test {
namespace {

// Root directory handed to setContentRoot and the start of the on-disk paths below. With it set, a
// template name that a scene does not define itself can be looked up as a file, which is how the
// TemplateFileWithBadJson case reaches TestBadTemplate.json.
const std::string kContent = std::string(QP_TEST_FIXTURES) + "/scenes";

// Loads in Additive mode, so the scene joins whatever the world already holds. The result is null
// on failure, with the reason in error; file is only the name that messages quote, since the text
// comes from memory.
Scene* load(World& world, const std::string& text, std::string* error, const std::string& file = "test.json") {
  return SceneManager::of(world).loadSceneText(text, file, LoadMode::Additive, error);
}

TEST(SceneFile, EveryKindOfFieldIsRead) {
  World world;
  std::string error;
  // Probe comes first but refers to Other and Other/Inner, which are declared after it. References
  // therefore cannot be resolved while the objects are read in order; the whole tree has to be
  // known first.
  const std::string text = R"({
    "format": 1,
    "templates": {"Pebble": {"name": "Pebble"}},
    "objects": [
      {"name": "Probe", "position": [1, 2, 3], "rotation": 90, "scale": 2, "tag": "Thing",
       "components": [{"type": "TestProbe", "fields": {
         "flag": true, "count": -4, "speed": 2.5, "title": "Кот", "size": [1, 2], "offset": [3, 4, 5],
         "items": [1, 2, 3], "mood": "Angry",
         "steps": [{"say": "miaow", "wait": 0.5, "who": "Other"}, {"say": "purr"}],
         "target": "Other/Inner", "buddy": "Other", "targets": ["Other", "Probe"], "prefab": "Pebble"}}]},
      {"name": "Other", "rotation": [0, 0, 90], "scale": [2, 3],
       "components": [{"type": "TestProbe", "fields": {"mood": 1, "target": null}}],
       "children": [{"name": "Inner"}]}
    ]
  })";
  // A failed load returns null, and the lines below use the objects without checking them, so the
  // test has to stop here and print the loader's message.
  ASSERT_NE(load(world, text, &error), nullptr) << error;
  SceneObject* o = world.find("Probe");
  SceneObject* other = world.find("Other");
  auto* p = o->getComponent<TestProbe>();
  EXPECT_EQ(o->localPosition(), (Vec3{1, 2, 3}));
  // A lone number for rotation is the angle about y, while a list gives x, y and z, as Other shows
  // with its 90 in the third place. Angles are compared with a tolerance because they need not
  // come back exactly as written.
  EXPECT_NEAR(o->localEulerAngles().y, 90, 1e-3);
  // A lone number scales all three axes alike: 2 becomes (2, 2, 2).
  EXPECT_EQ(o->localScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(o->tag(), "Thing");
  EXPECT_NEAR(other->localEulerAngles().z, 90, 1e-3);
  EXPECT_EQ(other->localScale(), (Vec3{2, 3, 1})) << "an unnamed depth scale stays 1";
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->count, -4);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->title, "Кот");
  EXPECT_EQ(p->size, (Vec2{1, 2}));
  EXPECT_EQ(p->offset, (Vec3{3, 4, 5}));
  EXPECT_EQ(p->items, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p->mood, TestMood::Angry);
  // The size is asserted before indexing, so a short list ends the test instead of reading past
  // its end.
  ASSERT_EQ(p->steps.size(), 2u);
  EXPECT_EQ(p->steps[0].say, "miaow");
  EXPECT_DOUBLE_EQ(p->steps[0].wait, 0.5);
  // A reference inside a record of a list is resolved just like one that is a direct field of the
  // component.
  EXPECT_EQ(p->steps[0].who.get(), other);
  EXPECT_EQ(p->steps[1].say, "purr");
  // The second step gives neither wait nor who; a reference left out of the file stays unset and
  // is no error.
  EXPECT_FALSE(p->steps[1].who.isSet());
  // A path without a leading "./" starts at a root object of the scene and goes down by child
  // name, with "/" between the levels.
  EXPECT_EQ(p->target.get(), other->findChild("Inner"));
  // The file names an object here too, but the field holds a component, so the loader looks up the
  // TestProbe on that object. An object without one is an error, see
  // ComponentReferenceToAnObjectWithoutIt.
  EXPECT_EQ(p->buddy.get(), other->getComponent<TestProbe>());
  ASSERT_EQ(p->targets.size(), 2u);
  // Probe lists itself as its second target, so a reference may point back to the object that owns
  // the component.
  EXPECT_EQ(p->targets[1].get(), o);
  EXPECT_TRUE(p->prefab);
  // An enum can be given by name, as Probe does with "Angry", or by number: here 1 gives Curious.
  // The same component sets target to null, which is accepted as an explicit empty reference.
  EXPECT_EQ(other->getComponent<TestProbe>()->mood, TestMood::Curious);

  // The same registry writes the values back, as the scenario probes read them.
  Json v;
  ASSERT_TRUE(Registry::global().writeField(*p, "offset", v));
  // A vector is written as a plain list, the same form that the reader accepts.
  EXPECT_EQ(v, Json::parse("[3.0, 4.0, 5.0]"));
  ASSERT_TRUE(Registry::global().writeField(*p, "target", v));
  // A reference is written as the path from the root object, so the text equals what the file held
  // and could be read again.
  EXPECT_EQ(v, "Other/Inner");
  ASSERT_TRUE(Registry::global().writeField(*p, "mood", v));
  // Enums are written by name even though the reader also takes numbers.
  EXPECT_EQ(v, "Angry");
  ASSERT_TRUE(Registry::global().writeField(*p, "steps", v));
  EXPECT_EQ(v[0]["who"], "Other");
  // An unknown field name is reported through the return value, unlike in a scene file, where it
  // fails the whole load.
  EXPECT_FALSE(Registry::global().writeField(*p, "colour", v));
}

TEST(SceneFile, CommentsAreAllowedEverywhere) {
  World world;
  std::string error;
  // The traps are on both sides: a comment holding quotes and braces that must not upset the
  // parser, and a string holding comment marks that must survive. Comments also stand before the
  // first brace, between a key and its neighbours, across two lines and after the last brace.
  const std::string text =
      "// the whole level\n"
      "{\n"
      "  /* format first */ \"format\": 1, // always 1 for now\n"
      "  \"objects\": [\n"
      "    // an object with \"quotes\" and { braces } in a comment\n"
      "    {\"name\": \"A /* not a comment */ // name\", /* inline */ \"components\": []}\n"
      "    /* trailing\n"
      "       block */\n"
      "  ]\n"
      "}\n"
      "// end\n";
  Scene* scene = load(world, text, &error);
  ASSERT_NE(scene, nullptr) << error;
  // Exactly one object shows that nothing inside the comments was taken for content and that the
  // real object was not swallowed by one.
  ASSERT_EQ(scene->roots().size(), 1u);
  EXPECT_EQ(scene->roots()[0]->name(), "A /* not a comment */ // name");
}

TEST(SceneFile, TemplatesWithOverrides) {
  World world;
  std::string error;
  // Shelf is used three times: as Left with overrides, as an unnamed inactive root, and as Corner
  // inside the Room template. Comparing the three shows that overrides stay with their instance
  // and that relative paths are resolved anew for each one.
  const std::string text = R"({
    "format": 1,
    "templates": {
      "Shelf": {
        "name": "Shelf", "tag": "Furniture", "position": [1, 2],
        "components": [
          {"type": "TestProbe", "fields": {"title": "shelf", "count": 2, "target": "./Board/Book"}},
          {"type": "TestRecorder", "fields": {"label": "shelf"}}
        ],
        "children": [
          {"name": "Board", "position": [0, 1], "children": [{"name": "Book"}]},
          {"name": "Leg"}
        ]
      },
      "Room": {
        "name": "Room",
        "components": [{"type": "TestProbe", "fields": {"title": "room", "target": "./Corner/Leg"}}],
        "children": [{"name": "Corner", "template": "Shelf", "position": [9, 9]}]
      }
    },
    "objects": [
      {"name": "Left", "template": "Shelf", "position": [5, 0, 1],
       "components": [{"type": "TestProbe", "fields": {"count": 7}}, {"type": "TestMarker"}],
       "children": [{"name": "Board", "position": [0, 3]}, {"name": "Lamp"}]},
      {"template": "Shelf", "active": false},
      {"name": "Reader", "components": [{"type": "TestProbe", "fields": {"target": "Left/Board/Book", "buddy": "Left"}}]},
      {"template": "Room"}
    ]
  })";
  ASSERT_NE(load(world, text, &error), nullptr) << error;

  SceneObject* left = world.find("Left");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->tag(), "Furniture") << "keys the instance does not give come from the template";
  EXPECT_EQ(left->localPosition(), (Vec3{5, 0, 1})) << "keys it gives replace the template's";
  auto* probe = left->getComponent<TestProbe>();
  EXPECT_EQ(probe->title, "shelf");
  EXPECT_EQ(probe->count, 7) << "component fields merge";
  // Components are matched by type: the instance's TestProbe entry changes the template's one and
  // does not add a second. That is why title "shelf" survives beside the new count of 7.
  EXPECT_EQ(left->getComponents<TestProbe>().size(), 1u);
  EXPECT_NE(left->getComponent<TestMarker>(), nullptr) << "a component of a new type is added";
  EXPECT_NE(left->getComponent<Recorder>(), nullptr);
  EXPECT_EQ(probe->target.get(), left->findChild("Board/Book")) << "\"./\" starts at this instance";
  EXPECT_EQ(left->findChild("Board")->localPosition(), (Vec3{0, 3, 0})) << "children merge by name";
  EXPECT_NE(left->findChild("Board/Book"), nullptr) << "a merged child keeps its own children";
  EXPECT_NE(left->findChild("Leg"), nullptr);
  EXPECT_NE(left->findChild("Lamp"), nullptr) << "a child of a new name is added";
  // Board and Leg come from the template and Lamp from the instance, which makes three. The
  // instance's Board is merged into the template's; had it been appended, there would be four.
  EXPECT_EQ(left->childCount(), 3u);

  // This instance gives no name and takes the template's. It is inactive, so it is fetched with
  // findByPath, which also reaches inactive objects.
  SceneObject* second = world.findByPath("Shelf");
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->activeSelf());
  // find skips inactive objects, so null is the right answer here even though the object exists.
  EXPECT_EQ(world.find("Shelf"), nullptr);
  // A position of two numbers leaves z at 0: [1, 2] becomes (1, 2, 0).
  EXPECT_EQ(second->localPosition(), (Vec3{1, 2, 0}));
  // Still the template's 2 and not the 7 given by Left, which was built earlier from the same
  // template.
  EXPECT_EQ(second->getComponent<TestProbe>()->count, 2);
  EXPECT_EQ(second->getComponent<TestProbe>()->target.get(), second->findChild("Board/Book"));
  EXPECT_EQ(second->findChild("Board")->localPosition(), (Vec3{0, 1, 0})) << "the template itself is unchanged";

  auto* reader = world.find("Reader")->getComponent<TestProbe>();
  // Reader's path has no "./", so it starts at the scene's roots and can reach into what the
  // template made for Left.
  EXPECT_EQ(reader->target.get(), left->findChild("Board/Book"));
  EXPECT_EQ(reader->buddy.get(), probe);

  // A template inside a template: each "./" is relative to its own instance.
  SceneObject* room = world.find("Room");
  ASSERT_NE(room, nullptr);
  SceneObject* corner = room->findChild("Corner");
  ASSERT_NE(corner, nullptr);
  // An override may also sit inside another template: Room places its Corner at [9, 9] in place of
  // the Shelf's [1, 2].
  EXPECT_EQ(corner->localPosition(), (Vec3{9, 9, 0}));
  // Leg is not written anywhere in Room. It exists only once Shelf has been expanded under Corner,
  // so the path must be resolved after nested templates are expanded.
  EXPECT_EQ(room->getComponent<TestProbe>()->target.get(), corner->findChild("Leg"));
  // The Shelf's "./Board/Book" starts at Corner, the root of the inner instance. Started at Room,
  // it would find no Board.
  EXPECT_EQ(corner->getComponent<TestProbe>()->target.get(), corner->findChild("Board/Book"));
}

// ---- errors ----

// Scenes of one case are built from a good first object (so that a half-built scene would
// show as its callbacks) and the case's own objects.
std::string sceneWith(const std::string& objects, const std::string& templates = "") {
  // Both arguments are raw JSON: objects is one or more comma-separated objects, templates a whole
  // JSON object. With templates empty the key is left out altogether, so the file has no
  // "templates" at all.
  return std::string(R"({"format": 1, )") + (templates.empty() ? "" : "\"templates\": " + templates + ", ") +
         R"("objects": [{"name": "Before", "components": [{"type": "TestRecorder", "fields": {"label": "before"}}]}, )" +
         objects + "]}";
}

// Puts the probe on a child, so that an error has to give the full path "Hall/Lamp" and not just
// the object's own name. The fields argument is a complete JSON object such as {"count": 1.5}.
std::string probeWith(const std::string& fields, const std::string& children = "") {
  return R"({"name": "Hall", "children": [{"name": "Lamp", "components": [{"type": "TestProbe", "fields": )" +
         fields + "}]" + (children.empty() ? "" : ", \"children\": " + children) + "}]}";
}

// One faulty file and what its message has to say. The name becomes part of the test's name, where
// GoogleTest accepts only letters, digits and underscores, and it has to be unique within the
// suite.
struct ErrorCase {
  const char* name;
  std::string text;
  // Fragments that must each occur somewhere in the message; neither their order nor the wording
  // between them is checked.
  std::vector<std::string> mustMention;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter, so a failure shows the short case name and not the whole scene text.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// Holds no state of its own; each case builds a fresh World in the test body.
class SceneFileErrors : public ::testing::TestWithParam<ErrorCase> {};

// A good scene is loaded first and the bad one is then loaded in Single mode, which would replace
// it on success. The load must therefore find every fault before it unloads or creates anything,
// or the home scene would not come through untouched.
TEST_P(SceneFileErrors, NameTheFileObjectAndFieldAndBuildNothing) {
  const ErrorCase& c = GetParam();
  World world;
  SceneManager::of(world).setContentRoot(kContent);
  std::string error;
  Scene* home = SceneManager::of(world).loadSceneText(
      R"({"format": 1, "objects": [{"name": "Home", "components": [{"type": "TestRecorder", "fields": {"label": "home"}}]}]})",
      "home.json", LoadMode::Single, &error);
  ASSERT_NE(home, nullptr) << error;
  // Lets the home scene go through its first frame, so that its start-up callbacks are already
  // logged when the log is cleared. Without this they would show up later and spoil the
  // comparisons below.
  world.frame(0.02);
  eventLog().clear();
  // Taken after home is running, so its own recorder is part of the baseline.
  const int liveBefore = Recorder::live();

  Scene* bad = SceneManager::of(world).loadSceneText(c.text, "bad_case.json", LoadMode::Single, &error);
  EXPECT_EQ(bad, nullptr);
  EXPECT_NE(error.find("bad_case.json"), std::string::npos) << error;
  for (const auto& m : c.mustMention) EXPECT_NE(error.find(m), std::string::npos) << "missing [" << m << "] in: " << error;

  // Nothing of it was made, nothing of the world was touched.
  EXPECT_TRUE(eventLog().empty());
  // The count complements the log: it would also notice a recorder that was constructed and kept
  // without receiving a callback.
  EXPECT_EQ(Recorder::live(), liveBefore);
  ASSERT_EQ(world.loadedScenes().size(), 1u);
  EXPECT_EQ(world.activeScene(), home);
  EXPECT_EQ(world.find("Before"), nullptr);
  // Looked up by path because find passes over inactive objects, and a leftover Hall might be one.
  EXPECT_EQ(world.findByPath("Hall"), nullptr);
  // One more frame gives any work left pending by the failed load a chance to show, and proves
  // that home still runs.
  world.frame(0.02);
  // One round of callbacks and no more: home was neither stopped nor started again.
  EXPECT_EQ(eventsOf("home"), (Events{"step", "frame", "late"}));
}

// Smallest template that the override cases can merge into: one component to match by type and one
// child to match by name.
const std::string kShelfTemplate =
    R"({"Shelf": {"name": "Shelf", "components": [{"type": "TestProbe"}], "children": [{"name": "Board"}]}})";

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileErrors,
    ::testing::Values(
        ErrorCase{"UnknownComponentType",
                  sceneWith(R"({"name": "Hall", "children": [{"name": "Lamp", "components": [{"type": "TestNoSuchThing"}]}]})"),
                  {"object \"Hall/Lamp\"", "TestNoSuchThing", "unknown component type"}},
        ErrorCase{"UnknownField", sceneWith(probeWith(R"({"colour": 1})")),
                  {"object \"Hall/Lamp\"", "component \"TestProbe\"", "field \"colour\"", "unknown field"}},
        ErrorCase{"IntGivenAString", sceneWith(probeWith(R"({"count": "three"})")),
                  {"Hall/Lamp", "field \"count\"", "whole number", "three"}},
        ErrorCase{"IntGivenAFraction", sceneWith(probeWith(R"({"count": 1.5})")), {"Hall/Lamp", "field \"count\""}},
        ErrorCase{"IntOutOfRange", sceneWith(probeWith(R"({"count": 5000000000})")), {"field \"count\""}},
        ErrorCase{"IntBeyondEverySignedRange", sceneWith(probeWith(R"({"count": 18446744073709551615})")),
                  {"field \"count\"", "whole number"}},
        ErrorCase{"FloatGivenAList", sceneWith(probeWith(R"({"speed": [1, 2]})")),
                  {"Hall/Lamp", "field \"speed\"", "expected a number"}},
        ErrorCase{"Vec3OfTheWrongLength", sceneWith(probeWith(R"({"offset": [1, 2]})")),
                  {"Hall/Lamp", "field \"offset\"", "[x, y, z]"}},
        ErrorCase{"Vec3WithAString", sceneWith(probeWith(R"({"offset": [1, "2", 3]})")), {"field \"offset\""}},
        ErrorCase{"Vec2OfTheWrongLength", sceneWith(probeWith(R"({"size": [1, 2, 3]})")), {"field \"size\""}},
        ErrorCase{"BoolGivenANumber", sceneWith(probeWith(R"({"flag": 1})")),
                  {"Hall/Lamp", "field \"flag\"", "true or false"}},
        ErrorCase{"StringGivenANumber", sceneWith(probeWith(R"({"title": 5})")), {"field \"title\"", "string"}},
        ErrorCase{"ListGivenANumber", sceneWith(probeWith(R"({"items": 5})")), {"field \"items\"", "list"}},
        ErrorCase{"ListItemOfTheWrongType", sceneWith(probeWith(R"({"items": [1, "two", 3]})")),
                  {"field \"items[1]\"", "two"}},
        ErrorCase{"RecordFieldOfTheWrongType", sceneWith(probeWith(R"({"steps": [{"say": "hi"}, {"wait": "soon"}]})")),
                  {"field \"steps[1].wait\"", "soon"}},
        ErrorCase{"UnknownRecordField", sceneWith(probeWith(R"({"steps": [{"shout": "hi"}]})")),
                  {"field \"steps[0].shout\"", "unknown field"}},
        ErrorCase{"EnumUnknownName", sceneWith(probeWith(R"({"mood": "Furious"})")),
                  {"field \"mood\"", "Calm", "Furious"}},
        ErrorCase{"EnumNumberOutsideItsNames", sceneWith(probeWith(R"({"mood": 7})")), {"field \"mood\"", "Angry"}},
        ErrorCase{"EnumGivenAList", sceneWith(probeWith(R"({"mood": [1]})")), {"field \"mood\""}},
        ErrorCase{"UnresolvableReferencePath", sceneWith(probeWith(R"({"target": "Hall/Nowhere"})")),
                  {"Hall/Lamp", "field \"target\"", "Hall/Nowhere"}},
        ErrorCase{"UnresolvableReferenceInAList", sceneWith(probeWith(R"({"targets": ["Hall", "Attic"]})")),
                  {"field \"targets[1]\"", "Attic"}},
        ErrorCase{"UnresolvableRelativePath", sceneWith(probeWith(R"({"target": "./Nowhere"})")),
                  {"field \"target\"", "./Nowhere"}},
        ErrorCase{"ReferenceGivenANumber", sceneWith(probeWith(R"({"target": 3})")), {"field \"target\"", "path"}},
        ErrorCase{"ComponentReferenceToAnObjectWithoutIt", sceneWith(probeWith(R"({"buddy": "Hall"})")),
                  {"Hall/Lamp", "field \"buddy\"", "\"Hall\"", "no component"}},
        ErrorCase{"UnknownTemplateInAField", sceneWith(probeWith(R"({"prefab": "TestNoSuchTemplate"})")),
                  {"field \"prefab\"", "TestNoSuchTemplate"}},
        ErrorCase{"BadJson", "{\n  \"format\": 1,\n  \"objects\": [\n    {\"name\": \"Hall\",, }\n  ]\n}",
                  {"line 4, column 21", "syntax error"}},
        ErrorCase{"BadJsonAtTheEnd", "{\"format\": 1, \"objects\": [\n", {"line 2"}},
        ErrorCase{"NotAnObject", "[1, 2]", {"format"}},
        ErrorCase{"MissingFormat", R"({"objects": [{"name": "Before"}]})", {"missing \"format\""}},
        ErrorCase{"UnsupportedFormat", R"({"format": 2, "objects": []})", {"format 2"}},
        ErrorCase{"MissingObjects", R"({"format": 1})", {"objects"}},
        ErrorCase{"UnknownTopLevelKey", R"({"format": 1, "objects": [], "lights": []})", {"unknown key \"lights\""}},
        ErrorCase{"UnknownTemplate", sceneWith(R"({"name": "Hall", "children": [{"name": "Vase", "template": "TestNoSuchTemplate"}]})"),
                  {"object \"Hall/Vase\"", "TestNoSuchTemplate"}},
        ErrorCase{"TemplateThatContainsItself",
                  sceneWith(R"({"name": "Pile", "template": "Box"})",
                            R"({"Box": {"name": "Box", "children": [{"name": "Inner", "template": "Box"}]}})"),
                  {"Box", "contains itself"}},
        ErrorCase{"TemplatesThatContainEachOther",
                  sceneWith(R"({"name": "Pile", "template": "Egg"})",
                            R"({"Egg": {"name": "Egg", "children": [{"template": "Hen"}]},
                                "Hen": {"name": "Hen", "children": [{"template": "Egg"}]}})"),
                  {"contains itself"}},
        ErrorCase{"TemplateFileWithBadJson",
                  sceneWith(R"({"name": "Hall", "children": [{"name": "Bad", "template": "TestBadTemplate"}]})"),
                  {"TestBadTemplate.json", "line 3"}},
        ErrorCase{"UnknownObjectKey", sceneWith(R"({"name": "Hall", "children": [{"name": "Lamp", "colour": "red"}]})"),
                  {"object \"Hall/Lamp\"", "unknown key \"colour\""}},
        ErrorCase{"UnknownComponentKey",
                  sceneWith(R"({"name": "Hall", "components": [{"type": "TestProbe", "speed": 3}]})"),
                  {"object \"Hall\"", "TestProbe", "\"speed\"", "fields"}},
        ErrorCase{"ComponentWithoutAType", sceneWith(R"({"name": "Hall", "components": [{"fields": {}}]})"),
                  {"object \"Hall\"", "type"}},
        ErrorCase{"FieldsNotAnObject", sceneWith(R"({"name": "Hall", "components": [{"type": "TestProbe", "fields": [1]}]})"),
                  {"object \"Hall\"", "fields"}},
        ErrorCase{"NameNotAString", sceneWith(R"({"name": 5})"), {"name"}},
        ErrorCase{"ActiveNotABool", sceneWith(R"({"name": "Hall", "active": "yes"})"), {"Hall", "active"}},
        ErrorCase{"PositionNotAList", sceneWith(R"({"name": "Hall", "position": "left"})"), {"Hall", "position"}},
        ErrorCase{"PositionWithAString", sceneWith(R"({"name": "Hall", "position": [1, "up"]})"), {"Hall", "position"}},
        ErrorCase{"ChildrenNotAList", sceneWith(R"({"name": "Hall", "children": {"name": "Lamp"}})"), {"Hall", "children"}},
        ErrorCase{"OverrideOfATemplateChildWithABadPosition",
                  sceneWith(R"({"name": "Left", "template": "Shelf", "children": [{"name": "Board", "position": [1, "up"]}]})",
                            kShelfTemplate),
                  {"Left/Board", "position"}},
        ErrorCase{"OverrideOfATemplateChildWithAnUnknownKey",
                  sceneWith(R"({"name": "Left", "template": "Shelf", "children": [{"name": "Board", "colour": "red"}]})",
                            kShelfTemplate),
                  {"Left/Board", "unknown key \"colour\""}},
        ErrorCase{"OverrideOfATemplateChildWithABadComponent",
                  sceneWith(R"({"name": "Left", "template": "Shelf", "children": [{"name": "Board", "components": [{"type": 7}]}]})",
                            kShelfTemplate),
                  {"Left/Board", "type"}},
        ErrorCase{"OverrideOfATemplateWhoseComponentHasABadType",
                  sceneWith(R"({"name": "Left", "template": "Odd", "components": [{"type": "TestProbe"}]})",
                            R"({"Odd": {"name": "Odd", "components": [{"type": 7}]}})"),
                  {"template Odd", "type"}},
        ErrorCase{"OverrideOfATemplateWhoseChildHasABadName",
                  sceneWith(R"({"name": "Left", "template": "Odd", "children": [{"name": "Board"}]})",
                            R"({"Odd": {"name": "Odd", "children": [{"name": 5}]}})"),
                  {"template Odd", "name"}},
        ErrorCase{"OverrideOfATemplateWhoseChildrenAreNotAList",
                  sceneWith(R"({"name": "Left", "template": "Odd", "children": [{"name": "Board"}]})",
                            R"({"Odd": {"name": "Odd", "children": {"name": "Board"}}})"),
                  {"template Odd", "children"}},
        ErrorCase{"OverrideOfATemplateWhoseComponentsAreNotAList",
                  sceneWith(R"({"name": "Left", "template": "Odd", "components": [{"type": "TestProbe"}]})",
                            R"({"Odd": {"name": "Odd", "components": {"type": "TestProbe"}}})"),
                  {"template Odd", "components"}},
        ErrorCase{"OverrideOfATemplateWhoseFieldsAreNotAnObject",
                  sceneWith(R"({"name": "Left", "template": "Odd", "components": [{"type": "TestProbe", "fields": {"count": 1}}]})",
                            R"({"Odd": {"name": "Odd", "components": [{"type": "TestProbe", "fields": [1]}]}})"),
                  {"template Odd", "fields"}},
        ErrorCase{"OverrideOfATemplateFieldWithTheWrongType",
                  sceneWith(R"({"name": "Left", "template": "Shelf", "components": [{"type": "TestProbe", "fields": {"count": "x"}}]})",
                            kShelfTemplate),
                  {"object \"Left\"", "field \"count\""}},
        ErrorCase{"ErrorInsideATemplateNamesTheInstancePath",
                  sceneWith(R"({"name": "Left", "template": "Shelf"})",
                            R"({"Shelf": {"name": "Shelf", "children": [{"name": "Board", "components": [{"type": "TestProbe", "fields": {"flag": 0}}]}]}})"),
                  {"object \"Left/Board\"", "field \"flag\""}}),
    [](const ::testing::TestParamInfo<ErrorCase>& i) { return std::string(i.param.name); });

TEST(SceneFile, ErrorsOfAFileOnDiskNameItsPath) {
  // The parser alone, with no world involved: a file that cannot be read gives a source that is
  // not ok and carries its errors, so callers must check ok() before using the result.
  SceneSource src = parseSceneFile(kContent + "/no_such_file.json", kContent);
  ASSERT_FALSE(src.ok());
  EXPECT_NE(src.errors.front().find(kContent + "/no_such_file.json"), std::string::npos);

  World world;
  SceneManager::of(world).setContentRoot(kContent);
  std::string error;
  EXPECT_EQ(SceneManager::of(world).loadSceneFile(kContent + "/broken.json", LoadMode::Additive, &error), nullptr);
  EXPECT_NE(error.find(kContent + "/broken.json"), std::string::npos) << error;
  // Checks the full form of the location in one piece: object, component and field in this order,
  // separated by commas.
  EXPECT_NE(error.find("object \"Shelf\", component \"TestProbe\", field \"count\""), std::string::npos) << error;
  // The world began empty, so a failed additive load must not leave even an empty scene behind.
  EXPECT_TRUE(world.loadedScenes().empty());
}

TEST(SceneFile, AllErrorsOfAFileAreReportedTogether) {
  World world;
  std::string error;
  // Two values of the wrong type and one unknown field in the same component: reading has to carry
  // on after the first error and collect the rest.
  EXPECT_EQ(load(world, sceneWith(probeWith(R"({"count": "a", "speed": "b", "colour": 1})")), &error, "many.json"),
            nullptr);
  // All messages arrive in the one error string; the search does not depend on their order.
  for (const char* f : {"field \"count\"", "field \"speed\"", "field \"colour\""})
    EXPECT_NE(error.find(f), std::string::npos) << error;
}

// Registering a name again replaces what the name finds, but components of the type that had
// the name are still known by their type (their reference fields must still be let go).
struct ReplacedFirst : Component {
  // Registered below as a field, which is what lets the world find this reference by the
  // component's type and clear it when the object is destroyed.
  Ref<SceneObject> target;
};
// Has a different field from ReplacedFirst, so the two registrations cannot stand in for each
// other: a ReplacedFirst handled through this type's description would have its target overlooked.
struct ReplacedSecond : Component {
  int value = 0;
};

TEST(Registry, RegisteringANameAgainKeepsTheEarlierTypeUsable) {
  // The registry is shared by the whole process and these registrations outlive the test, so the
  // name used here must not be one that other tests rely on.
  auto& reg = Registry::global();
  reg.component<ReplacedFirst>("TestReplacedName").field("target", &ReplacedFirst::target);
  reg.component<ReplacedSecond>("TestReplacedName").field("value", &ReplacedSecond::value);
  // Lookup by name gives the latest registration.
  EXPECT_EQ(reg.find("TestReplacedName")->type, std::type_index(typeid(ReplacedSecond)));
  // Lookup by C++ type still reaches the earlier one. Live components are described through their
  // type, so this entry must not vanish when its name is taken over.
  const ComponentType* first = reg.find(std::type_index(typeid(ReplacedFirst)));
  ASSERT_NE(first, nullptr);
  // Both entries carry the same name, so a name read from a ComponentType need not lead back to
  // that same entry through find.
  EXPECT_EQ(first->name, "TestReplacedName");

  World world;
  SceneObject* a = world.createObject("A");
  auto* c = a->addComponent<ReplacedFirst>();
  c->target = Ref<SceneObject>(a);  // points at its own object: only clearing the field frees it
  world.destroy(a);
  // The check comes after a frame, so that a destruction the world puts off until then has been
  // carried out.
  world.frame(0.02);
  EXPECT_EQ(world.findByPath("A"), nullptr);
}

}  // namespace
}  // namespace qp::test
