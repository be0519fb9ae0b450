// The registry's links between a type and its base, whatever order the types are registered in,
// and records that extend other records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine_test_support.h"

namespace qp::test {
namespace {

using ::testing::HasSubstr;

// A chain of three component classes; N makes a separate chain for each case, since a class is
// registered once per registry.
template <int N>
struct Grand : Component {
  int a = 0;
};
template <int N>
struct Parent : Grand<N> {
  int b = 0;
};
template <int N>
struct Child : Parent<N> {
  int c = 0;
};

std::string nameOf(char kind, int n) {
  const char* k = kind == 'G' ? "Grand" : kind == 'P' ? "Parent" : "Child";
  return "TestOrder" + std::string(k) + std::to_string(n);
}

// Registers the chain in `order`, a permutation of "GPC".
template <int N>
void registerChain(Registry& reg, const std::string& order) {
  for (char k : order) {
    if (k == 'G') reg.component<Grand<N>>(nameOf(k, N)).field("a", &Grand<N>::a);
    if (k == 'P') reg.component<Parent<N>, Grand<N>>(nameOf(k, N)).field("b", &Parent<N>::b);
    if (k == 'C') reg.component<Child<N>, Parent<N>>(nameOf(k, N)).field("c", &Child<N>::c);
  }
}

struct OrderCase {
  const char* order;
  void (*registerIt)(Registry&, const std::string&);
  int n;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.order; }

class RegistrationOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RegistrationOrder, LinksEveryTypeToItsBaseAndKeepsTheBasesFields) {
  const OrderCase& c = GetParam();
  Registry& reg = Registry::global();
  c.registerIt(reg, c.order);

  const ComponentType* child = reg.find(nameOf('C', c.n));
  ASSERT_NE(child, nullptr);
  ASSERT_NE(child->base, nullptr);
  EXPECT_EQ(child->base, reg.find(nameOf('P', c.n)));
  ASSERT_NE(child->base->base, nullptr);
  EXPECT_EQ(child->base->base, reg.find(nameOf('G', c.n)));
  EXPECT_EQ(child->base->base->base, nullptr);

  // Fields of all three are read from a scene file and written back.
  World world;
  std::string error;
  const std::string text = R"({"format": 1, "objects": [{"name": "Kit", "components": [
      {"type": ")" + nameOf('C', c.n) + R"(", "fields": {"a": 1, "b": 2, "c": 3}},
      {"type": ")" + nameOf('P', c.n) + R"(", "fields": {"a": 4, "b": 5}}]}]})";
  ASSERT_NE(SceneManager::of(world).loadSceneText(text, "order.json", LoadMode::Additive, &error), nullptr) << error;
  const auto& components = world.find("Kit")->components();
  ASSERT_EQ(components.size(), 2u);
  auto field = [&](const Component& comp, const char* name) {
    Json v;
    return reg.writeField(comp, name, v) ? v : Json("no such field");
  };
  EXPECT_EQ(field(*components[0], "a"), 1);
  EXPECT_EQ(field(*components[0], "b"), 2);
  EXPECT_EQ(field(*components[0], "c"), 3);
  EXPECT_EQ(field(*components[1], "a"), 4);
  EXPECT_EQ(field(*components[1], "b"), 5);
  EXPECT_EQ(field(*components[1], "c"), "no such field");
}

INSTANTIATE_TEST_SUITE_P(EveryOrderOfAChainOfThree, RegistrationOrder,
                         ::testing::Values(OrderCase{"GPC", registerChain<0>, 0}, OrderCase{"GCP", registerChain<1>, 1},
                                           OrderCase{"PGC", registerChain<2>, 2}, OrderCase{"PCG", registerChain<3>, 3},
                                           OrderCase{"CGP", registerChain<4>, 4}, OrderCase{"CPG", registerChain<5>, 5}),
                         [](const ::testing::TestParamInfo<OrderCase>& i) { return std::string(i.param.order); });

TEST(Registry, ABaseThatIsNeverRegisteredIsAnErrorNamingBothTypes) {
  Registry reg;  // of its own: the global one stays complete for the other tests
  reg.component<Child<6>, Parent<6>>("LoneChild").field("c", &Child<6>::c);
  reg.component<Parent<6>, Grand<6>>("LoneParent").field("b", &Parent<6>::b);
  std::vector<std::string> missing = reg.missingBases();
  ASSERT_EQ(missing.size(), 1u) << "the child found its parent; the parent still misses its own base";
  EXPECT_THAT(missing[0], HasSubstr("\"LoneParent\""));
  EXPECT_THAT(missing[0], HasSubstr("Parent<6>"));
  EXPECT_THAT(missing[0], HasSubstr("derives from qp::test::(anonymous namespace)::Grand<6>, which is not registered"));
  try {
    reg.requireBases();
    ADD_FAILURE() << "no error for a missing base";
  } catch (const std::logic_error& e) {
    EXPECT_EQ(std::string(e.what()), missing[0]);
  }

  reg.component<Grand<6>>("LoneGrand");
  EXPECT_TRUE(reg.missingBases().empty());
  EXPECT_NO_THROW(reg.requireBases());
  EXPECT_TRUE(reg.find("LoneChild")->isA(reg.find("LoneGrand")));
}

// Until its base is registered, a type cannot be placed from a scene file: it would come out
// without the base's fields. Once the base is registered, the same scene loads.
TEST(Registry, ASceneUsingATypeWhoseBaseIsNotRegisteredFailsUntilItIs) {
  Registry& reg = Registry::global();
  if (reg.find(std::type_index(typeid(Grand<7>))))
    GTEST_SKIP() << "an earlier run in this process registered the base; a class cannot be unregistered";
  reg.component<Child<7>, Parent<7>>("TestOrderChild7").field("c", &Child<7>::c);
  reg.component<Parent<7>, Grand<7>>("TestOrderParent7").field("b", &Parent<7>::b);
  const std::string text = R"({"format": 1, "objects": [{"name": "Kit", "components": [
      {"type": "TestOrderChild7", "fields": {"a": 1, "c": 3}}]}]})";
  World world;
  std::string error;
  EXPECT_EQ(SceneManager::of(world).loadSceneText(text, "early.json", LoadMode::Additive, &error), nullptr);
  EXPECT_THAT(error, HasSubstr("early.json: object \"Kit\", component \"TestOrderChild7\": the type derives from "
                               "qp::test::(anonymous namespace)::Grand<7>, which is not registered"));

  reg.component<Grand<7>>("TestOrderGrand7").field("a", &Grand<7>::a);
  ASSERT_NE(SceneManager::of(world).loadSceneText(text, "early.json", LoadMode::Additive, &error), nullptr) << error;
  Json v;
  ASSERT_TRUE(reg.writeField(*world.find("Kit")->components()[0], "a", v));
  EXPECT_EQ(v, 1);
}

// Registering again (tests do) links every type to the latest entry of its base, wherever it
// came in the order; the earlier entries stay alive for components made with them.
TEST(Registry, RegisteringAgainLinksToTheLatestEntryOfTheBase) {
  Registry reg;
  registerChain<8>(reg, "CPG");
  const ComponentType* firstParent = reg.find(nameOf('P', 8));
  registerChain<8>(reg, "P");
  const ComponentType* child = reg.find(nameOf('C', 8));
  EXPECT_NE(reg.find(nameOf('P', 8)), firstParent);
  EXPECT_EQ(child->base, reg.find(nameOf('P', 8))) << "a base registered again is the base";
  EXPECT_EQ(child->base->base, reg.find(nameOf('G', 8)));
  EXPECT_EQ(firstParent->name, nameOf('P', 8)) << "the earlier entry is still readable";

  registerChain<8>(reg, "GPC");
  child = reg.find(nameOf('C', 8));
  EXPECT_EQ(child->base, reg.find(nameOf('P', 8)));
  EXPECT_EQ(child->base->base, reg.find(nameOf('G', 8)));
  EXPECT_TRUE(reg.missingBases().empty());
  ASSERT_EQ(child->allFields().size(), 3u);
  EXPECT_EQ(child->allFields()[0].first->name, "a") << "bases first";
}

// ---- records that extend other records ----

// Takes every field of its base record as the base declares them, and adds its own.
struct TestTimedStep : TestStep {
  double after = 0;
  static void describe(FieldList<TestTimedStep>& l) { l.base<TestStep>().add("after", &TestTimedStep::after); }
};
// Lists one member of its base by hand: `&TestLoudStep::say` is a member of TestStep.
struct TestLoudStep : TestStep {
  bool loud = false;
  static void describe(FieldList<TestLoudStep>& l) { l.add("say", &TestLoudStep::say).add("loud", &TestLoudStep::loud); }
};

// A member is accepted from the record's own class or a base of it, and nothing else compiles.
template <class R, class P>
concept Listable = requires(FieldList<R>& l, P member) { l.add("x", member); };
static_assert(Listable<TestLoudStep, bool TestLoudStep::*>);
static_assert(Listable<TestLoudStep, std::string TestStep::*>);
static_assert(!Listable<TestStep, bool TestLoudStep::*>, "a member of a derived record");
static_assert(!Listable<TestLoudStep, int TestProbe::*>, "a member of an unrelated class");

struct TestScript : Component {
  std::vector<TestTimedStep> timed;
  TestLoudStep loud;
};

const bool kScriptRegistered = [] {
  Registry::global().component<TestScript>("TestScript").field("timed", &TestScript::timed).field("loud", &TestScript::loud);
  return true;
}();

TEST(DerivedRecord, ReadsAndWritesItsBasesFieldsThroughASceneFile) {
  ASSERT_TRUE(kScriptRegistered);
  World world;
  std::string error;
  const std::string text = R"({"format": 1, "objects": [
      {"name": "Other"},
      {"name": "Script", "components": [{"type": "TestScript", "fields": {
        "timed": [{"say": "miaow", "wait": 0.5, "who": "Other", "after": 2}, {"after": 1}],
        "loud": {"say": "MIAOW", "loud": true}}}]}]})";
  ASSERT_NE(SceneManager::of(world).loadSceneText(text, "script.json", LoadMode::Additive, &error), nullptr) << error;
  Ref<TestScript> script(world.find("Script")->getComponent<TestScript>());
  ASSERT_EQ(script->timed.size(), 2u);
  EXPECT_EQ(script->timed[0].say, "miaow");
  EXPECT_DOUBLE_EQ(script->timed[0].wait, 0.5);
  EXPECT_EQ(script->timed[0].who.get(), world.find("Other"));
  EXPECT_DOUBLE_EQ(script->timed[0].after, 2);
  EXPECT_DOUBLE_EQ(script->timed[1].after, 1);
  EXPECT_EQ(script->loud.say, "MIAOW");
  EXPECT_TRUE(script->loud.loud);

  Json v;
  ASSERT_TRUE(Registry::global().writeField(*script, "timed", v));
  EXPECT_EQ(v[0], Json::parse(R"({"say": "miaow", "wait": 0.5, "who": "Other", "after": 2.0})"));
  ASSERT_TRUE(Registry::global().writeField(*script, "loud", v));
  EXPECT_EQ(v, Json::parse(R"({"say": "MIAOW", "loud": true})")) << "only the members it lists";

  // The base's reference is let go with its owner, like one of the record's own.
  world.destroy(world.find("Script"));
  world.frame(0.02);
  EXPECT_FALSE(script->timed[0].who.isSet());
}

TEST(DerivedRecord, AMisspeltFieldIsReportedWithItsPath) {
  ASSERT_TRUE(kScriptRegistered);
  const std::pair<const char*, const char*> cases[] = {
      {R"("timed": [{"after": 1}, {"aftr": 2}])", "field \"timed[1].aftr\": unknown field"},
      {R"("timed": [{"sya": "miaow"}])", "field \"timed[0].sya\": unknown field"},
      {R"("loud": {"wait": 1})", "field \"loud.wait\": unknown field"},
  };
  for (const auto& [fields, message] : cases) {
    World world;
    std::string error;
    const std::string text = R"({"format": 1, "objects": [{"name": "Script", "components": [
        {"type": "TestScript", "fields": {)" + std::string(fields) + "}}]}]}";
    EXPECT_EQ(SceneManager::of(world).loadSceneText(text, "script.json", LoadMode::Additive, &error), nullptr) << fields;
    EXPECT_THAT(error, HasSubstr(std::string("script.json: object \"Script\", component \"TestScript\", ") + message));
  }
}

}  // namespace
}  // namespace qp::test
