// Collision: trigger enter/stay/exit over whole sequences (moving in and out, switching off,
// deactivating, destroying, also from inside the callbacks), the layer matrix, closed boxes,
// ray casts, body moves inside the step, world bounds, and the incremental broadphase checked
// against a plain all-pairs test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayBox.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine_test_support.h"
#include "pair_oracle.h"

namespace qp::test {
namespace {

// Writes every trigger callback as "label.enter(Other)" into a shared log, and can run an
// action inside one.
class TriggerProbe : public Component {
 public:
  using Hook = std::function<void(TriggerProbe&, Collider& other)>;
  std::string label;
  // Borrowed and null until the maker sets it. note() writes through it without a check, so it
  // must be set before the first frame that can deliver an event to this probe.
  std::vector<std::string>* log = nullptr;
  // An empty hook is skipped. A hook runs after its event's line is written, so anything it causes
  // comes later in the log.
  Hook onEnter, onStay;
  void onTriggerStay(Collider& o) override {
    note("stay", o);
    if (onStay) onStay(*this, o);
  }

 protected:
  void onTriggerEnter(Collider& o) override {
    note("enter", o);
    if (onEnter) onEnter(*this, o);
  }
  void onTriggerExit(Collider& o) override { note("exit", o); }

 private:
  // The other object's name is read while the event is delivered, so an exit from a destroyed
  // object relies on that object still existing at that moment.
  void note(const char* what, Collider& o) { log->push_back(label + "." + what + "(" + o.object()->name() + ")"); }
};

// Size is given as full edge lengths, so {1, 4, 1} reaches 0.5 to each side and 2 up and down. The
// returned pointer belongs to the object, not to the caller.
BoxCollider* addBox(SceneObject* o, Vec3 size, bool trigger, int layer = 0) {
  auto* b = o->addComponent<BoxCollider>();
  b->setSize(size);
  b->setTrigger(trigger);
  b->setLayer(layer);
  return b;
}

// A door's trigger (made first) and a cat with a solid box and a body, both listening.
struct DoorAndCat {
  // The initialisers below run in the order of declaration: the world has to come before the
  // objects made in it, and the door before the cat, since the expected lines name the earlier
  // made one first.
  World world;
  std::vector<std::string> log;
  SceneObject* door = world.createObject("Door");
  SceneObject* cat = world.createObject("Cat");
  // Half widths are 0.5 for the door and 0.25 for the cat, so the two meet while their centres are
  // at most 0.75 apart in x. The places -3, -2 and 2 are clear of the door; -0.5, 0 and 0.3 are in
  // it.
  BoxCollider* doorBox = addBox(door, {1, 4, 1}, true);
  BoxCollider* catBox = addBox(cat, {0.5f, 0.5f, 1}, false);
  Rigidbody* body = cat->addComponent<Rigidbody>();
  // Calling a member function from an initialiser works here because listen() uses nothing but its
  // arguments and the log, which is declared above.
  TriggerProbe* doorProbe = listen(door, "Door");
  TriggerProbe* catProbe = listen(cat, "Cat");

  // Both objects are created at the same place, so they are put 3 apart before the first frame;
  // otherwise each sequence would start with the cat inside the door.
  DoorAndCat() { cat->setPosition({-3, 2, 0}); door->setPosition({0, 2, 0}); }
  // The probe keeps the address of this object's log, so a DoorAndCat must stay where it was
  // built: a copy's probes would go on writing into the first one's log. The test passes it to the
  // actions by reference for that reason.
  TriggerProbe* listen(SceneObject* o, const char* label) {
    auto* p = o->addComponent<TriggerProbe>();
    p->label = label;
    p->log = &log;
    return p;
  }
  // One frame of one physics step; the events it delivered.
  std::vector<std::string> step() {
    // Clearing first makes the result the events of this one frame; the caller gets a copy, which
    // the next call leaves alone.
    log.clear();
    world.frame(0.02);
    return log;
  }
};

using Lines = std::vector<std::string>;
constexpr float kInf = std::numeric_limits<float>::infinity();
// A pair that begins gets its first stay in the same step as its enter. All enters go out before
// the stays, and within a pair the door, made first, hears first.
const Lines kEnterBoth = {"Door.enter(Cat)", "Cat.enter(Door)", "Door.stay(Cat)", "Cat.stay(Door)"};
const Lines kStayBoth = {"Door.stay(Cat)", "Cat.stay(Door)"};
const Lines kExitBoth = {"Door.exit(Cat)", "Cat.exit(Door)"};
const Lines kNothing = {};

struct SequenceCase {
  const char* name;
  std::vector<std::pair<std::function<void(DoorAndCat&)>, Lines>> steps;  // action before the step, its events
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// type it prints. Without it a failing case would be shown as raw bytes.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

// The move goes through the body, so it is carried out inside the next physics step, whose
// triggers already see the new place. Height stays at the door's 2, which leaves x alone to decide
// the overlap.
auto moveTo(float x) {
  return [x](DoorAndCat& s) { s.body->MovePosition({x, 2, 0}); };
}
auto idle() {
  return [](DoorAndCat&) {};
}

class TriggerSequence : public ::testing::TestWithParam<SequenceCase> {};

// One DoorAndCat lives through the whole sequence, so what a step expects depends on the steps
// before it. EXPECT rather than ASSERT lets the later steps report too, each under its own number.
TEST_P(TriggerSequence, DeliversTheseEventsStepByStep) {
  DoorAndCat s;
  int n = 0;
  for (const auto& [act, expected] : GetParam().steps) {
    ++n;
    act(s);
    EXPECT_EQ(s.step(), expected) << "step " << n;
  }
}

// Who hears an exit depends on what was switched off. Disabling a collider leaves both probes
// listening, so both hear it. Deactivating or destroying an object silences its own probe as well,
// so just the other side hears it.
INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerSequence,
    ::testing::Values(
        SequenceCase{"walks_in_stays_and_walks_out",
                     {{moveTo(-2), kNothing},
                      {moveTo(-0.5f), kEnterBoth},  // 0.5 + 0.25 apart: touching from the left
                      {idle(), kStayBoth},
                      {moveTo(0.3f), kStayBoth},
                      {moveTo(2), kExitBoth},
                      {idle(), kNothing}}},
        SequenceCase{"starts_inside_enters_at_the_first_step",
                     {{[](DoorAndCat& s) { s.cat->setPosition({0, 2, 0}); }, kEnterBoth}, {idle(), kStayBoth}}},
        SequenceCase{"in_and_out_between_two_steps_is_never_seen",
                     {{[](DoorAndCat& s) {
                         // setPosition takes effect at once, but overlaps are looked at in the
                         // step, where the cat is back at -3. Nothing between two steps is
                         // recorded as an enter or an exit.
                         s.cat->setPosition({0, 2, 0});
                         s.cat->setPosition({-3, 2, 0});
                       },
                       kNothing}}},
        SequenceCase{"its_collider_disabled_inside_then_enabled_again",
                     {{moveTo(0), kEnterBoth},
                      {[](DoorAndCat& s) { s.catBox->setEnabled(false); }, kExitBoth},
                      {idle(), kNothing},
                      {[](DoorAndCat& s) { s.catBox->setEnabled(true); }, kEnterBoth}}},
        SequenceCase{"switched_off_and_on_between_two_steps_stays",
                     {{moveTo(0), kEnterBoth},
                      {[](DoorAndCat& s) {
                         // The pair is judged by the state the step finds. The box is on again by
                         // then, so the pair goes on with a stay, with no exit and no second
                         // enter.
                         s.doorBox->setEnabled(false);
                         s.doorBox->setEnabled(true);
                       },
                       kStayBoth}}},
        SequenceCase{"object_deactivated_inside_only_the_door_hears_the_exit",
                     {{moveTo(0), kEnterBoth},
                      {[](DoorAndCat& s) { s.cat->setActive(false); }, {"Door.exit(Cat)"}},
                      {[](DoorAndCat& s) { s.cat->setActive(true); }, kEnterBoth}}},
        SequenceCase{"trigger_deactivated_the_cat_hears_the_exit",
                     {{moveTo(0), kEnterBoth}, {[](DoorAndCat& s) { s.door->setActive(false); }, {"Cat.exit(Door)"}}}},
        SequenceCase{"destroyed_inside_leaves_at_the_next_step",
                     {{moveTo(0), kEnterBoth},
                      {[](DoorAndCat& s) { s.world.destroy(s.cat); }, {"Door.exit(Cat)"}},
                      {idle(), kNothing}}},
        SequenceCase{"moved_in_and_queued_for_destruction_never_enters",
                     {{idle(), kNothing},
                      {[](DoorAndCat& s) {
                         // Both changes fall before the same step. The queued destruction
                         // outweighs the move, so the pair does not begin and there is no exit to
                         // send in the following step either.
                         s.cat->setPosition({0, 2, 0});
                         s.world.destroy(s.cat);
                       },
                       kNothing},
                      {idle(), kNothing}}},
        SequenceCase{"a_disabled_listener_hears_nothing",
                     {{[](DoorAndCat& s) {
                         // The pair itself still begins, since the cat's box is on; disabling the
                         // probe takes away just the cat's two lines.
                         s.catProbe->setEnabled(false);
                         s.body->MovePosition({0, 2, 0});
                       },
                       {"Door.enter(Cat)", "Door.stay(Cat)"}}}},
        SequenceCase{"turned_into_a_solid_the_door_lets_go",
                     {{moveTo(0), kEnterBoth}, {[](DoorAndCat& s) { s.doorBox->setTrigger(false); }, kExitBoth}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Destroying and switching things off inside the callbacks: every event already buffered for
// the step is delivered, objects are freed only at the end of the frame, and the next step
// sends the exits.
// A pair nobody listens to costs no stay calls; a listener that arrives later, or is switched
// on again, hears the stays from its next step.
TEST(Physics, StaysReachListenersThatArriveOrReturnLater) {
  World world;
  std::vector<std::string> log;
  SceneObject* door = world.createObject("Door");
  SceneObject* cat = world.createObject("Cat");
  addBox(door, {1, 4, 1}, true);
  addBox(cat, {0.5f, 0.5f, 1}, false);
  // The pair forms in these frames while neither object has a probe, so the stay expected below
  // comes from a pair older than its listener.
  for (int i = 0; i < 3; ++i) world.frame(0.02);
  ASSERT_EQ(Physics::of(world).pairCount(), 1u);

  auto* probe = cat->addComponent<TriggerProbe>();
  probe->label = "Cat";
  probe->log = &log;
  // The enter belonged to an earlier step and is not repeated for the newcomer: its first line is
  // a stay.
  world.frame(0.02);
  EXPECT_EQ(log, (Lines{"Cat.stay(Door)"}));
  probe->setEnabled(false);
  log.clear();
  world.frame(0.02);
  EXPECT_EQ(log, kNothing);
  probe->setEnabled(true);
  world.frame(0.02);
  EXPECT_EQ(log, (Lines{"Cat.stay(Door)"}));
}

TEST(Physics, CallbacksMayDestroyAndSwitchOffWhatTheyTouch) {
  World world;
  std::vector<std::string> log;
  // The boxes are 1 wide and stand at 0, 0.5 and 0.2, so each two of them overlap, and each pair
  // holds at least one trigger. That gives three pairs in the first step.
  auto make = [&](const char* name, float x, bool trigger) {
    SceneObject* o = world.createObject(name);
    o->setPosition({x, 0, 0});
    addBox(o, {1, 1, 1}, trigger);
    auto* p = o->addComponent<TriggerProbe>();
    p->label = name;
    p->log = &log;
    return p;
  };
  TriggerProbe* vase = make("Vase", 0, true);
  TriggerProbe* lamp = make("Lamp", 0.5f, true);
  TriggerProbe* cat = make("Cat", 0.2f, false);
  // The vase breaks at the cat's touch: it destroys the cat and switches the lamp's box off.
  vase->onEnter = [&](TriggerProbe&, Collider& other) {
    // The lamp's enter reaches the vase first. Without this test the hook would destroy the lamp
    // before the cat's event came.
    if (other.object()->name() != "Cat") return;
    // Destruction is queued, so the cat object can still be named as the other side in the stays
    // of this step.
    world.destroy(other.object());
    // Only the lamp's box goes off, not its probe: the lamp still gets this step's buffered events
    // and, in the next step, its exits.
    lamp->object()->getComponent<BoxCollider>()->setEnabled(false);
  };
  world.frame(0.02);
  // Pairs in creation order: vase-lamp, vase-cat, lamp-cat. The cat, queued for destruction by
  // the vase, hears nothing more; the events buffered with it as "other" still go out.
  EXPECT_EQ(log, (Lines{"Vase.enter(Lamp)", "Lamp.enter(Vase)", "Vase.enter(Cat)", "Lamp.enter(Cat)",
                        "Vase.stay(Lamp)", "Lamp.stay(Vase)", "Vase.stay(Cat)", "Lamp.stay(Cat)"}));
  log.clear();
  world.frame(0.02);
  // The vase-lamp pair ends because the lamp's box is off, and both sides hear it. The two pairs
  // with the cat end because it is gone, and each is told to the surviving side.
  EXPECT_EQ(log, (Lines{"Vase.exit(Lamp)", "Lamp.exit(Vase)", "Vase.exit(Cat)", "Lamp.exit(Cat)"}));
  EXPECT_EQ(world.find("Cat"), nullptr);
  log.clear();
  world.frame(0.02);
  EXPECT_TRUE(log.empty());
  (void)cat;
}

// Which pairs are tested: a trigger with anything on two layers that may meet.
struct LayerCase {
  const char* name;
  int layerA, layerB;
  bool triggerA, triggerB;
  // The order inside an entry does not matter: {2, 1} also parts a box on layer 1 from one on
  // layer 2.
  std::vector<std::pair<int, int>> apart;  // matrix entries switched off
  bool paired;
};

void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class LayerMatrix : public ::testing::TestWithParam<LayerCase> {};

// Both boxes have the same size and stay where they were created, so they overlap in each case and
// the outcome rests on layers and trigger flags alone.
TEST_P(LayerMatrix, DecidesWhichPairsMeet) {
  const LayerCase& c = GetParam();
  World world;
  for (auto [a, b] : c.apart) Physics::of(world).setLayerCollision(a, b, false);
  SceneObject* a = world.createObject("A");
  SceneObject* b = world.createObject("B");
  BoxCollider* boxA = addBox(a, {1, 1, 1}, c.triggerA, c.layerA);
  addBox(b, {1, 1, 1}, c.triggerB, c.layerB);
  world.frame(0.02);
  EXPECT_EQ(Physics::of(world).overlapCount(*boxA), c.paired ? 1u : 0u);
}

// Switching off {1, 1} and {2, 2} parts boxes within a layer and leaves 1 with 2 alone. Layer 40
// becomes 31, so with {31, 31} off the last case has no pair, though its two boxes asked for
// different layers.
INSTANTIATE_TEST_SUITE_P(Physics, LayerMatrix,
                         ::testing::Values(LayerCase{"same_layer", 3, 3, true, false, {}, true},
                                           LayerCase{"any_layers_by_default", 1, 30, false, true, {}, true},
                                           LayerCase{"switched_off_pair", 1, 2, true, false, {{2, 1}}, false},
                                           LayerCase{"other_pair_switched_off", 1, 2, true, false, {{1, 1}, {2, 2}}, true},
                                           LayerCase{"two_triggers", 0, 0, true, true, {}, true},
                                           LayerCase{"two_solids_never", 0, 0, false, false, {}, false},
                                           LayerCase{"out_of_range_layer_is_clamped", 40, 31, true, false, {{31, 31}}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Physics, ChangingTheMatrixOrALayerEndsAndBeginsPairs) {
  World world;
  std::vector<std::string> log;
  SceneObject* agent = world.createObject("Agent");
  SceneObject* vase = world.createObject("Vase");
  addBox(agent, {1, 1, 1}, true, 1);
  BoxCollider* vaseBox = addBox(vase, {1, 1, 1}, true, 2);
  auto* probe = vase->addComponent<TriggerProbe>();
  probe->label = "Vase";
  probe->log = &log;
  Physics& physics = Physics::of(world);
  world.frame(0.02);
  ASSERT_EQ(physics.pairCount(), 1u);
  // Drops the enter and stay of the first step, so the next comparison sees the exit alone.
  log.clear();
  // A change to the matrix reaches pairs that already exist: the next step ends this one although
  // neither box moved.
  physics.setLayerCollision(1, 2, false);
  world.frame(0.02);
  EXPECT_EQ(log, (Lines{"Vase.exit(Agent)"}));
  // Layers 1 and 2 are still kept apart. Putting the vase on layer 1 makes the pair 1 with 1,
  // which was left on, so it begins anew with an enter.
  vaseBox->setLayer(1);
  log.clear();
  world.frame(0.02);
  EXPECT_EQ(log, (Lines{"Vase.enter(Agent)", "Vase.stay(Agent)"}));
}

// Boxes are closed, compared on their centres: touching counts, any gap does not.
struct TouchCase {
  const char* name;
  Vec3 offset;  // of the second box (half extents 0.25 x 0.75 x 0.5) from the first (0.5 x 0.5 x 0.5)
  bool overlaps;
};

void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class ClosedBoxes : public ::testing::TestWithParam<TouchCase> {};

TEST_P(ClosedBoxes, OverlapWhenTheyTouch) {
  const TouchCase& c = GetParam();
  World world;
  SceneObject* a = world.createObject("Vase");
  SceneObject* b = world.createObject("Agent");
  // Both coordinates are whole multiples of 1/65536, so adding 0.75 or 1.25 is exact in float and
  // a touching case really touches. Floats near 5 lie about 4.8e-7 apart, so the offset 0.7500005
  // lands exactly one step beyond touching.
  a->setPosition({4.26513671875f, 2.3925323486328125f, 0});
  b->setPosition(a->position() + c.offset);
  BoxCollider* box = addBox(a, {1, 1, 1}, true);
  addBox(b, {0.5f, 1.5f, 1}, true);
  world.frame(0.02);
  EXPECT_EQ(Physics::of(world).overlapCount(*box), c.overlaps ? 1u : 0u);
}

// The half extents add up to 0.75, 1.25 and 1, and the boxes meet while no axis exceeds its sum.
// corners_touch sits on all three limits at once; apart_in_depth fails by 0.01 in z alone.
INSTANTIATE_TEST_SUITE_P(Physics, ClosedBoxes,
                         ::testing::Values(TouchCase{"faces_touch_in_x", {0.75f, 0, 0}, true},
                                           TouchCase{"faces_touch_in_y", {0, -1.25f, 0}, true},
                                           TouchCase{"corners_touch", {-0.75f, 1.25f, 1}, true},
                                           TouchCase{"one_ulp_apart_in_x", {0.7500005f, 0, 0}, false},
                                           TouchCase{"apart_in_depth", {0, 0, 1.01f}, false},
                                           TouchCase{"one_inside_the_other", {0.1f, 0.1f, 0}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ray casts report the nearest collider along the ray within the distance.
struct RayCase {
  const char* name;
  Vec3 origin, direction;
  // Measured in world units, whatever the length of the direction: the case with {2, 0, 0} still
  // reaches 5.5, not 11.
  float maxDistance;
  LayerMask mask;
  TriggerQuery triggers;
  bool startInside;
  const char* hit;  // null: nothing
  // Not looked at when no hit is expected.
  float distance;
};

void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class Raycasts : public ::testing::TestWithParam<RayCase> {};

TEST_P(Raycasts, ReportTheNearestHit) {
  const RayCase& c = GetParam();
  World world;
  // Along y = 2: the cat's own box at 0, a trigger at 3, a wall (layer 1) at 6, a wardrobe at
  // 9 (layer 2) and its twin made later at the same place; all 1 wide.
  struct Thing {
    const char* name;
    float x;
    bool trigger;
    int layer;
  } things[] = {{"Cat", 0, false, 0}, {"Rug", 3, true, 0}, {"Wall", 6, false, 1},
                {"Wardrobe", 9, false, 2}, {"Twin", 9, false, 2}};
  // Creation order matters here: the wardrobe and its twin are hit at the same distance, and the
  // cases expect the one made first.
  for (const auto& t : things) {
    SceneObject* o = world.createObject(t.name);
    o->setPosition({t.x, 2, 0});
    addBox(o, {1, 1, 1}, t.trigger, t.layer);
  }
  Physics& physics = Physics::of(world);
  // Set on this world's Physics, and before the cast. No frame has run yet, so the cast must also
  // find boxes that no step has seen.
  physics.queriesHitStartInside = c.startInside;
  RaycastHit hit;
  const bool any = physics.raycast(c.origin, c.direction, c.maxDistance, hit, c.mask, c.triggers);
  // Returns before the distance is compared, as a miss has no collider to look at; the message too
  // reads the collider only after a hit.
  if (!c.hit) {
    EXPECT_FALSE(any) << (any ? hit.collider->object()->name() : "");
    return;
  }
  ASSERT_TRUE(any);
  EXPECT_EQ(hit.collider->object()->name(), c.hit);
  EXPECT_FLOAT_EQ(hit.distance, c.distance);
  // The direction is normalised because the distance counts world units; the raw {1, 1, 0} would
  // put the point too far out.
  const Vec3 expectedPoint = c.origin + c.direction.normalized() * c.distance;
  EXPECT_NEAR(hit.point.x, expectedPoint.x, 1e-5);
  EXPECT_NEAR(hit.point.y, expectedPoint.y, 1e-5);
}

// Boxes reach 0.5 to each side, so from 0 the rug's face is at 2.5, the wall's at 5.5 and the
// wardrobe's at 8.5; from 20 backwards the wardrobe's far face at 9.5 is 10.5 away. The grazing
// ray runs at 2.5, exactly the height of the tops. The diagonal one goes from (1.5, 0.5) to the
// rug's corner at (2.5, 1.5), which is the square root of 2.
INSTANTIATE_TEST_SUITE_P(
    Physics, Raycasts,
    ::testing::Values(
        RayCase{"from_inside_the_cat_the_trigger_first", {0, 2, 0}, {1, 0, 0}, 10, kAllLayers, TriggerQuery::UseGlobal,
                false, "Rug", 2.5f},
        RayCase{"triggers_left_out", {0, 2, 0}, {1, 0, 0}, 10, kAllLayers, TriggerQuery::Ignore, false, "Wall", 5.5f},
        RayCase{"a_box_at_exactly_the_distance", {0, 2, 0}, {2, 0, 0}, 5.5f, kAllLayers, TriggerQuery::Ignore, false,
                "Wall", 5.5f},
        RayCase{"just_short_of_it", {0, 2, 0}, {1, 0, 0}, 5.49f, kAllLayers, TriggerQuery::Ignore, false, nullptr, 0},
        RayCase{"masked_layers_are_passed", {0, 2, 0}, {1, 0, 0}, kInf, layerBit(2), TriggerQuery::UseGlobal, false,
                "Wardrobe", 8.5f},
        RayCase{"start_inside_counts_when_asked", {0.2f, 2, 0}, {1, 0, 0}, 10, kAllLayers, TriggerQuery::UseGlobal,
                true, "Cat", 0},
        RayCase{"backwards_from_the_far_end", {20, 2, 0}, {-1, 0, 0}, kInf, kAllLayers, TriggerQuery::UseGlobal, false,
                "Wardrobe", 10.5f},
        RayCase{"grazing_a_top_face", {2, 2.5f, 0}, {1, 0, 0}, 10, kAllLayers, TriggerQuery::UseGlobal, false, "Rug",
                0.5f},
        RayCase{"diagonal_into_a_corner", {1.5f, 0.5f, 0}, {1, 1, 0}, 10, kAllLayers, TriggerQuery::UseGlobal, false,
                "Rug", 1.4142135f},
        RayCase{"above_everything", {0, 3.6f, 0}, {1, 0, 0}, kInf, kAllLayers, TriggerQuery::UseGlobal, false, nullptr,
                0},
        RayCase{"no_direction_no_hit", {2, 2, 0}, {0, 0, 0}, 10, kAllLayers, TriggerQuery::UseGlobal, true, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The grid walk along a ray against a test of every box, on many rays short and long.
TEST(Physics, RaysFindTheNearestBoxAsATestOfEveryBoxDoes) {
  World world;
  // With a fixed seed a ray number in a failure message names the same ray on the next run of the
  // same build. The standard fixes the engine's sequence but not the distributions, so another
  // standard library may draw other boxes.
  std::mt19937 rng(777);
  std::uniform_real_distribution<float> along(0, 80), up(0, 4), unit(0, 1);
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 300; ++i) {
    SceneObject* o = world.createObject("Box" + std::to_string(i));
    o->setPosition({along(rng), up(rng), unit(rng) - 0.5f});
    boxes.push_back(addBox(o, {0.1f + unit(rng), 0.1f + unit(rng), 0.1f + unit(rng)}, unit(rng) < 0.3f, i % 3));
  }
  Physics& physics = Physics::of(world);
  world.frame(0.02);
  int hits = 0;
  for (int i = 0; i < 2000; ++i) {
    const Vec3 o{along(rng), up(rng), unit(rng) - 0.5f};
    const float a = unit(rng) * 6.2831853f;
    // Each fourth ray also leans in depth, so its direction is longer than 1 unless the draw is
    // exactly 0.5. The cast gets this raw vector and has to normalise it itself.
    const Vec3 d{std::cos(a), std::sin(a), i % 4 == 0 ? unit(rng) - 0.5f : 0};
    const float reach = i % 5 == 0 ? kInf : 40 * unit(rng);
    const LayerMask mask = i % 7 == 0 ? layerBit(1) : kAllLayers;
    const bool triggers = i % 2 == 0;
    // The plain test works on the unit direction, so that t is a distance it can compare with the
    // reach and with the hit's distance.
    const Vec3 u = d.normalized();
    const Collider* expected = nullptr;
    // Together with the strict comparison below, starting at infinity makes the earliest made box
    // win a tie, the same rule the cast is held to for the wardrobe and its twin.
    float best = kInf;
    for (BoxCollider* b : boxes) {
      if (!(mask & layerBit(b->layer())) || (b->isTrigger() && !triggers)) continue;
      float t;
      if (rayHitsBox(b->bounds(), o, u, reach, false, t) && t < best) {
        best = t;
        expected = b;
      }
    }
    RaycastHit hit;
    const bool any = physics.raycast(o, d, reach, hit, mask, triggers ? TriggerQuery::Collide : TriggerQuery::Ignore);
    ASSERT_EQ(any, expected != nullptr) << "ray " << i;
    if (!any) continue;
    ++hits;
    ASSERT_EQ(hit.collider, expected) << "ray " << i;
    // Compared exactly, not within a tolerance: the grid may decide which boxes are tested, but
    // must not alter the distance that comes out.
    ASSERT_EQ(hit.distance, best) << "ray " << i;
  }
  // Guards against a run in which nearly all rays miss and the comparisons above prove little.
  EXPECT_GT(hits, 500);
}

// Boxes far out or wider than any grid: listed apart, still paired and hit.
TEST(Physics, HugeAndFarAwayBoxesStillPairAndAreHit) {
  World world;
  SceneObject* sky = world.createObject("Sky");
  BoxCollider* skyBox = addBox(sky, {1e30f, 1e30f, 1}, true);
  SceneObject* far = world.createObject("Far");
  // Far from the origin, yet well inside the sky box, which reaches 5e29 to each side.
  far->setPosition({-3e9f, 5e8f, 0});
  addBox(far, {1, 1, 1}, false);
  SceneObject* near = world.createObject("Near");
  addBox(near, {1, 1, 1}, false);
  world.frame(0.02);
  // The sky pairs with both solids. Far and Near make no pair of their own, being solid as well as
  // far apart.
  EXPECT_EQ(Physics::of(world).overlapCount(*skyBox), 2u);
  RaycastHit hit;
  // Floats near 3e9 lie 256 apart, so a box 1 wide has no width left there and the ray must run at
  // exactly its height, 5e8. For the same reason no distance is checked. Triggers are ignored, as
  // the ray starts inside the sky box.
  ASSERT_TRUE(Physics::Raycast({-3.001e9f, 5e8f, 0}, {1, 0, 0}, kInf, hit, kAllLayers, TriggerQuery::Ignore));
  EXPECT_EQ(hit.collider->object(), far);
  // The sky's front face is at 0.5 in depth, level with Near's, and the sky was made first;
  // leaving triggers out makes Near the one to be reported.
  ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, -1}, kInf, hit, kAllLayers, TriggerQuery::Ignore));
  EXPECT_EQ(hit.collider->object(), near) << "straight along the depth";
  EXPECT_FLOAT_EQ(hit.distance, 4.5f);
}

TEST(Physics, RaysSeeWhereThingsAreNowAndNotWhatIsSwitchedOff) {
  World world;
  SceneObject* wall = world.createObject("Wall");
  BoxCollider* box = addBox(wall, {1, 1, 1}, false);
  world.frame(0.02);
  RaycastHit hit;
  wall->setPosition({4, 0, 0});  // moved after the last step
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10, hit));
  // The wall's face is at 4 - 0.5. A cast that used the box of the last step would look for the
  // wall around the origin instead.
  EXPECT_FLOAT_EQ(hit.distance, 3.5f);
  box->setEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10, hit));
  // Switched on again so that the next miss can come from the queued destruction alone.
  box->setEnabled(true);
  world.destroy(wall);  // queued: already out of the queries
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10, hit));
}

// A body's move waits for the physics step: the per-step callbacks and the routines of that
// step see the old place, the triggers of the same step the new one.
class Walker : public Component {
 public:
  std::vector<float> seenInStep, seenInRoutine;
  // Set by the test before the first frame, because it asks for a move ahead of onStart(), which
  // then finds the same body again.
  Rigidbody* body = nullptr;
  void onPhysicsStep() override {
    // Asks for the move first and reads the position afterwards: what is recorded is the old
    // place, which shows that the request alone moves nothing.
    body->MovePosition(body->position() + Vec3{1, 0, 0});
    seenInStep.push_back(body->position().x);
  }

 protected:
  void onStart() override {
    body = getComponent<Rigidbody>();
    startRoutine(watch());
  }
  // Waits before it records, so it adds one entry per physics step and none when it starts. The
  // loop has no end of its own.
  Routine watch() {
    for (;;) {
      co_await NextPhysicsStep();
      seenInRoutine.push_back(body->position().x);
    }
  }
};

TEST(Physics, MovePositionIsAppliedInThePhysicsStep) {
  World world;
  std::vector<std::string> log;
  SceneObject* cat = world.createObject("Cat");
  cat->addComponent<Rigidbody>();
  addBox(cat, {0.5f, 0.5f, 1}, false);
  auto* walker = cat->addComponent<Walker>();
  SceneObject* rug = world.createObject("Rug");
  rug->setPosition({2, 0, 0});
  addBox(rug, {1, 1, 1}, true);
  auto* probe = rug->addComponent<TriggerProbe>();
  probe->label = "Rug";
  probe->log = &log;

  walker->body = cat->getComponent<Rigidbody>();
  // Made before the first step, so the walker's request in that step comes later. The later target
  // wins, and as body->position() still reads 0 the new target is 1, not 6.
  walker->body->MovePosition({5, 0, 0});
  EXPECT_EQ(cat->position().x, 0) << "not before the step";
  EXPECT_TRUE(walker->body->hasPendingMove());
  world.frame(0.02);  // the walker's own move (0 + 1) replaces the earlier target
  EXPECT_EQ(cat->position().x, 1);
  EXPECT_FALSE(walker->body->hasPendingMove());
  EXPECT_TRUE(log.empty()) << "at 1 the cat's box ends at 1.25; the rug begins at 1.5";
  world.frame(0.02);
  EXPECT_EQ(cat->position().x, 2);
  EXPECT_EQ(log, (Lines{"Rug.enter(Cat)", "Rug.stay(Cat)"})) << "the trigger sees the move of its own step";
  // Two steps, each seen from the place before its move: 0 on the way to 1, then 1 on the way to
  // 2. The routine's list is the same, so it too runs ahead of the move.
  EXPECT_EQ(walker->seenInStep, (std::vector<float>{0, 1}));
  EXPECT_EQ(walker->seenInRoutine, (std::vector<float>{0, 1}));

  // With the walker still on, its own request in the next step would replace the 9, and the check
  // below would not show what the disabled body does.
  walker->setEnabled(false);
  walker->body->MovePosition({9, 0, 0});
  walker->body->setEnabled(false);
  world.frame(0.02);
  EXPECT_EQ(cat->position().x, 2) << "a body switched off drops its move";
}

// World bounds follow the object's position, rotation and scale.
struct BoundsCase {
  const char* name;
  Vec3 position;
  float yaw;
  Vec3 scale, parentScale;
  Vec3 center, size;
  Vec3 min, max;
};

void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }

class ColliderBounds : public ::testing::TestWithParam<BoundsCase> {};

// No frame is run: bounds() has to work from the transform as it stands now. The parent stays
// unmoved and unturned, and adds its scale alone.
TEST_P(ColliderBounds, FollowTheTransform) {
  const BoundsCase& c = GetParam();
  World world;
  SceneObject* parent = world.createObject("Room");
  parent->setLocalScale(c.parentScale);
  SceneObject* o = world.createObject("Cat", parent);
  o->setLocalPosition(c.position);
  o->setLocalEulerAngles({0, c.yaw, 0});
  o->setLocalScale(c.scale);
  BoxCollider* box = o->addComponent<BoxCollider>();
  box->setCenter(c.center);
  box->setSize(c.size);
  const Bounds b = box->bounds();
  EXPECT_EQ(b.min(), c.min);
  EXPECT_EQ(b.max(), c.max);
}

// Plain: the centre is at 2 + 0.5 in y, half the size is 0.5, so y runs from 2 to 3. Turned round
// or mirrored, the offset 0.5 becomes -0.5, the centre 0.5, and x runs from -0.5 to 1.5. Under the
// parent's scale of 2 the position 1 becomes 2, the width 2 and the height 1 * 2 * 2 = 4, which
// gives x from 1 to 3 and y from -2 to 2.
INSTANTIATE_TEST_SUITE_P(
    Physics, ColliderBounds,
    ::testing::Values(
        BoundsCase{"plain", {1, 2, 0}, 0, {1, 1, 1}, {1, 1, 1}, {0, 0.5f, 0}, {2, 1, 1}, {0, 2, -0.5f}, {2, 3, 0.5f}},
        BoundsCase{"turned_round", {1, 2, 0}, 180, {1, 1, 1}, {1, 1, 1}, {0.5f, 0, 0}, {2, 1, 1}, {-0.5f, 1.5f, -0.5f},
                   {1.5f, 2.5f, 0.5f}},
        BoundsCase{"mirrored_by_scale", {1, 2, 0}, 0, {-1, 1, 1}, {1, 1, 1}, {0.5f, 0, 0}, {2, 1, 1},
                   {-0.5f, 1.5f, -0.5f}, {1.5f, 2.5f, 0.5f}},
        BoundsCase{"quarter_turn_swaps_width_and_depth", {0, 0, 0}, 90, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {4, 1, 2},
                   {-1, -0.5f, -2}, {1, 0.5f, 2}},
        BoundsCase{"scaled_by_the_parent", {1, 0, 0}, 0, {1, 2, 1}, {2, 2, 2}, {0, 0, 0}, {1, 1, 1}, {1, -2, -1},
                   {3, 2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Physics, FlatBoxesGiveTheirFloorBounds) {
  World world;
  SceneObject* room = world.createObject("Room");
  room->setPosition({10, 0, 3});
  room->setLocalScale({2, 1, 1});
  auto* floor = room->addComponent<BoxCollider2D>();
  // The room's scale stretches the offset as well as the size: 2.5 * 2 puts the centre at 10 + 5 =
  // 15, and 5 * 2 gives a width of 10, hence x from 10 to 20. In depth the box is a plane at the
  // room's 3.
  floor->offset = {2.5f, 1};
  floor->size = {5, 2};
  const Bounds b = floor->bounds();
  EXPECT_EQ(b.min(), (Vec3{10, 0, 3}));
  EXPECT_EQ(b.max(), (Vec3{20, 2, 3}));
  // find() gives null where the world has no Physics, so this holds only as long as nothing
  // earlier in the test asks for one with Physics::of.
  EXPECT_EQ(Physics::find(world), nullptr) << "a flat box takes no part in collision";
}

// The incremental pairs (only what moved or changed is tested again) against an all-pairs test
// of the same boxes, step after step, with movers, teleports, switching and layer changes.
TEST(Physics, IncrementalPairsMatchAnAllPairsTest) {
  World world;
  Physics& physics = Physics::of(world);
  physics.setSelfCheck(true);  // the world holds its pairs against the same test inside each step too
  // The boxes below use layers 0 to 3. One layer kept apart from itself and two kept apart from
  // each other make random layer changes begin and end pairs without any movement.
  physics.setLayerCollision(1, 1, false);
  physics.setLayerCollision(2, 3, false);
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> along(0, 60), up(0, 4), unit(0, 1);
  std::vector<SceneObject*> objects;
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 160; ++i) {
    // Each seventh box hangs under a holder, so its place can also change through its parent.
    SceneObject* parent = i % 7 == 0 ? world.createObject("Holder") : nullptr;
    SceneObject* o = world.createObject("Box" + std::to_string(i), parent);
    o->setPosition({along(rng), up(rng), 0});
    BoxCollider* b = addBox(o, {0.2f + 2 * unit(rng), 0.2f + 2 * unit(rng), 1}, unit(rng) < 0.6f, int(unit(rng) * 4));
    if (i % 9 == 0) b->setSize({30, 1, 1});  // some boxes span many cells
    objects.push_back(o);
    boxes.push_back(b);
  }
  // Pairs as the events tell them, from each side: enter adds (mine, other), exit removes it;
  // and the order of the stays, heard in some stretches of steps and not in others (the world
  // keeps its pairs in order only while stays are heard).
  Pairs fromEvents;
  // Holds the stays of a single step, whereas fromEvents is carried from step to step and must
  // match the world's pairs at each of them.
  StayOrder stays;
  std::vector<StayLog*> stayLogs;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    auto* c = objects[i]->addComponent<PairLog>();
    c->pairs = &fromEvents;
    c->mine = boxes[i];
    auto* s = objects[i]->addComponent<StayLog>();
    s->mine = boxes[i];
    s->stays = &stays;
    stayLogs.push_back(s);
  }
  for (int step = 0; step < 300; ++step) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
      // One draw picks at most one change per box and step: about 30 in 100 shift a little, 1 in
      // 100 jumps elsewhere, and the rest are rare. A draw from 0.315 up to 0.318 moves child and
      // parent; for a box without a parent it falls through to the layer change instead.
      const float r = unit(rng);
      SceneObject* o = objects[i];
      if (r < 0.3f) o->setPosition(o->position() + Vec3{unit(rng) - 0.5f, unit(rng) - 0.5f, 0});
      else if (r < 0.31f) o->setPosition({along(rng), up(rng), 0});
      else if (r < 0.315f) boxes[i]->setEnabled(!boxes[i]->enabled());
      else if (r < 0.318f && o->parent()) {
        // The child first, then its parent: the child's box is where both moves leave it.
        o->setPosition(o->position() + Vec3{0.5f, 0, 0});
        // The child is carried along, so it ends 3.5 to the right of where it was: 0.5 of its own
        // and 3 from the holder.
        o->parent()->setPosition(o->parent()->position() + Vec3{3, 0, 0});
      }
      else if (r < 0.32f) boxes[i]->setLayer(int(unit(rng) * 4));
      else if (r < 0.322f) boxes[i]->setTrigger(!boxes[i]->isTrigger());
    }
    // Other cells must not begin or end any pair; the checks of this step and the later ones would
    // show it. Step 150 lies in a stretch without stay listeners, so when they return at step 160
    // the order has to be right for pairs kept across the change.
    if (step == 150) physics.setCellSize(0.75f);
    // Stretches of 40 steps in turn: heard in 0 to 39, not in 40 to 79, heard again from 80.
    const bool heard = (step / 40) % 2 == 0;
    for (StayLog* s : stayLogs) s->setEnabled(heard);
    // Left uncleared, the stays of earlier steps would mix with this one's and the order and count
    // checked below would be wrong.
    stays.clear();
    world.frame(0.02);
    ASSERT_TRUE(matchesAllPairs(physics, fromEvents, boxes)) << "step " << step;
    if (heard) ASSERT_TRUE(staysInPairOrder(stays, physics.pairCount())) << "step " << step;
    else ASSERT_TRUE(stays.empty()) << "step " << step;
  }
  EXPECT_GT(physics.pairCount(), 0u);
}

TEST(Physics, CollisionComponentsLoadFromSceneFiles) {
  // The scene text names its components by type, so the types have to be registered before it is
  // loaded.
  registerEngineComponents(Registry::global());
  World world;
  std::string error;
  ASSERT_NE(SceneManager::of(world).loadSceneText(R"({"format": 1, "objects": [
      {"name": "Vase", "tag": "Breakable", "position": [2, 1],
       "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "layer": 4, "center": [0, 0.5, 0],
                                                          "size": [1, 2, 1]}}]},
      {"name": "Cat", "tag": "Player", "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}},
                                                      {"type": "BoxCollider"}]}]})",
                                         "level.json", LoadMode::Additive, &error),
            nullptr)
      << error;
  auto* vase = world.find("Vase")->getComponent<BoxCollider>();
  EXPECT_TRUE(vase->isTrigger());
  EXPECT_EQ(vase->layer(), 4);
  // The object at (2, 1) plus the centre (0, 0.5) gives (2, 1.5), and half the size is (0.5, 1,
  // 0.5). This one corner checks that position, centre and size were all read from the text.
  EXPECT_EQ(vase->bounds().min(), (Vec3{1.5f, 0.5f, -0.5f}));
  EXPECT_EQ(vase->tag(), "Breakable");
  EXPECT_TRUE(world.find("Cat")->getComponent<Rigidbody>()->isKinematic);
  world.frame(0.02);
  EXPECT_EQ(Physics::of(world).overlapCount(*vase), 0u) << "the cat at the origin is clear of the vase";
  // Carried out by the next frame's step, which also pairs the boxes, so a single frame is enough
  // before the check.
  world.find("Cat")->getComponent<Rigidbody>()->MovePosition({2, 1, 0});
  world.frame(0.02);
  // ASSERT, because the next line reads element 0, which an empty list does not have.
  ASSERT_EQ(Physics::of(world).overlapping(*vase).size(), 1u);
  EXPECT_EQ(Physics::of(world).overlapping(*vase)[0]->tag(), "Player");
}

}  // namespace
}  // namespace qp::test
