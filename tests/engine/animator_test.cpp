// The animator: transitions on float, bool and trigger parameters, trigger consumption, frames
// advancing with scaled time, playing a state by name, the controller file and its errors;
// sprite renderers showing the animator's frame, the world draw list, and particle systems.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/anim/Animator.h"
#include "engine/appsupport/Log.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteDrawList.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"

namespace qp {
namespace {

// The cat's controller from tests/fixtures/anim/cat.json, on an object of a fresh world.
struct CatAnimator {
  // Declared before the object and the animator because members are initialised in this order and
  // the object is made by this world.
  World world;
  SceneObject* cat = world.createObject("Cat");
  Animator* anim = nullptr;
  CatAnimator() {
    // The content root is set before the controller is read, since "anim/cat.json" is a path
    // relative to it.
    SceneManager::of(world).setContentRoot(QP_TEST_FIXTURES);
    anim = cat->addComponent<Animator>();
    // Just the path is stored here, so a test can still put another one in its place before the
    // first frame runs.
    anim->controller = "anim/cat.json";
  }
  // At the default step of 0.02 s, 5 frames are 0.1 s of game time; tests that count state times
  // in frames rely on this.
  void frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) world.frame(dt);
  }
};

// One step of a scenario: the action changes parameters or plays a state, then the frames run,
// then the state's name is compared. With 0 frames the name is checked straight after the action.
struct TransitionStep {
  std::function<void(Animator&)> act;
  int frames;
  const char* state;  // after those frames
};

struct TransitionCase {
  const char* name;
  std::vector<TransitionStep> steps;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of a dump of its bytes.
void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

// The value is captured by copy, as the lambda runs long after this call has returned.
auto setSpeed(float v) {
  return [v](Animator& a) { a.SetFloat("speed", v); };
}
// A step needs something to call even when it changes nothing, because calling an empty
// std::function throws.
auto nothing() {
  return [](Animator&) {};
}

class AnimatorTransitions : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(AnimatorTransitions, FollowTheParameters) {
  // The steps of a case share one world, so each starts from the state and parameters the one
  // before left; separate cases share nothing.
  CatAnimator s;
  int n = 0;
  for (const auto& step : GetParam().steps) {
    // Counted before the check, so the step number in a failure message starts at 1.
    ++n;
    step.act(*s.anim);
    s.frames(step.frames);
    EXPECT_EQ(s.anim->currentStateName(), step.state) << "step " << n;
  }
}

// The exit time case plays Paw, runs 12 frames of 0.02 s (0.24 s) and is still there, then runs 4
// more to 0.32 s, past the 0.3 s pass, and finds Idle. The threshold case sets exactly 0.1 and
// stays in Idle, which shows that the comparison is strict.
INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorTransitions,
    ::testing::Values(
        TransitionCase{"starts_in_the_default_state", {{nothing(), 0, "Idle"}, {nothing(), 5, "Idle"}}},
        TransitionCase{"walks_and_stops", {{setSpeed(0.5f), 1, "Walk"}, {setSpeed(0.05f), 1, "Idle"}}},
        TransitionCase{"the_threshold_itself_does_not_pass", {{setSpeed(0.1f), 3, "Idle"}}},
        TransitionCase{"all_conditions_of_a_transition_must_hold",
                       {{[](Animator& a) {
                           // The speed here is the same as in the later Walk step, so the bool
                           // alone decides between Sneak and Walk.
                           a.SetBool("stealth", true);
                           a.SetFloat("speed", 0.5f);
                         },
                         1, "Sneak"},
                        {setSpeed(0), 1, "Idle"},
                        {[](Animator& a) {
                           // The speed has to be set again, because the step before put it to 0 to
                           // get back to Idle.
                           a.SetBool("stealth", false);
                           a.SetFloat("speed", 0.5f);
                         },
                         1, "Walk"}}},
        TransitionCase{"one_transition_per_frame_and_any_state_first",
                       {{setSpeed(0.5f), 1, "Walk"},
                        {[](Animator& a) {
                           // Both ways out of Walk are open in the same frame: the low speed leads
                           // to Idle and the trigger to Door. Finding Door after one frame shows
                           // that the trigger's transition is looked at first and that the speed
                           // does not move the state on as well.
                           a.SetFloat("speed", 0);
                           a.SetTrigger("OpenDoor");
                         },
                         1, "Door"},
                        {nothing(), 1, "Door"}}},
        TransitionCase{"exit_time_waits_for_one_pass",
                       {{[](Animator& a) { a.Play("Paw"); }, 0, "Paw"},
                        {nothing(), 12, "Paw"},  // 0.24 s of a 0.3 s pass
                        {nothing(), 4, "Idle"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Animator, TriggersStaySetUntilATransitionUsesThem) {
  CatAnimator s;
  // Setting a trigger changes no state by itself; it stays readable until a frame evaluates the
  // transitions.
  s.anim->SetTrigger("OpenDoor");
  EXPECT_TRUE(s.anim->GetTrigger("OpenDoor"));
  s.frames(1);
  EXPECT_EQ(s.anim->currentStateName(), "Door");
  EXPECT_FALSE(s.anim->GetTrigger("OpenDoor")) << "used by the transition";

  // Fired again while in the state it leads to: kept, and used once the door state is left.
  s.anim->SetTrigger("OpenDoor");
  s.frames(9);  // 0.18 s of the door's 0.2 s
  EXPECT_EQ(s.anim->currentStateName(), "Door");
  EXPECT_TRUE(s.anim->GetTrigger("OpenDoor"));
  // The door must be left on the second of these frames. Had it been left on the first, the kept
  // trigger would have led from Idle back to Door on the second, as the next frame does below.
  s.frames(2);
  EXPECT_EQ(s.anim->currentStateName(), "Idle");
  s.frames(1);
  EXPECT_EQ(s.anim->currentStateName(), "Door");

  // Reset before anything used it: nothing happens.
  s.frames(15);
  // The 15 frames are 0.3 s, longer than the door's 0.2 s, and the trigger was used up on
  // entering, so the animator has settled in Idle.
  ASSERT_EQ(s.anim->currentStateName(), "Idle");
  s.anim->SetTrigger("OpenDoor");
  s.anim->ResetTrigger("OpenDoor");
  s.frames(3);
  EXPECT_EQ(s.anim->currentStateName(), "Idle");
}

// Frames come from the state's time: scaled game time × the animator's speed × the state's.
struct FrameCase {
  const char* name;
  const char* state;
  // Multiplies the 0.05 s of each frame before the animator sees it.
  double timeScale;
  float speed;
  int frames;  // of 0.05 s of real time
  // An index into the state's list of pictures, counted from 0.
  int expected;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class AnimatorFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(AnimatorFrames, AdvanceWithScaledTime) {
  const FrameCase& c = GetParam();
  std::string error;
  // At 10 pictures a second each one lasts 0.1 s of state time. The states differ in one respect
  // each: Loop wraps round, Once stops at its end, Slow runs at half speed. No transitions are
  // declared, so the played state stays current for the whole test.
  auto controller = AnimatorController::parse(R"({"format": 1, "states": [
      {"name": "Loop", "frames": ["l0", "l1", "l2", "l3"], "frameRate": 10},
      {"name": "Once", "frames": ["o0", "o1", "o2"], "frameRate": 10, "loop": false},
      {"name": "Slow", "frames": ["s0", "s1", "s2", "s3"], "frameRate": 10, "speed": 0.5}]})",
                                              "frames.json", error);
  ASSERT_TRUE(controller) << error;
  World world;
  auto* anim = world.createObject("Dog")->addComponent<Animator>();
  anim->setController(controller);
  anim->speed = c.speed;
  // A misspelt state name in a case ends the test here, before findState's result is used as an
  // index below.
  ASSERT_TRUE(anim->Play(c.state));
  world.time().timeScale = c.timeScale;
  for (int i = 0; i < c.frames; ++i) world.frame(0.05);
  EXPECT_EQ(anim->currentFrame(), c.expected);
  // The sprite's name is compared with the controller's own list, so the index and the picture
  // cannot drift apart.
  EXPECT_EQ(anim->currentSprite(), controller->states[controller->findState(c.state)].frames[c.expected]);
}

// Worked numbers: 5 frames are 0.25 s, or 2.5 pictures, giving index 2. 9 frames are 4.5 pictures,
// which wraps round the four of Loop to index 0. A time scale or state speed of 0.5 makes 5 frames
// 1.25 pictures, index 1. Animator speed 2 makes them 5 pictures, which wraps to 1. Once after 20
// frames would be at 10 and is held at its last index, 2.
INSTANTIATE_TEST_SUITE_P(Animator, AnimatorFrames,
                         ::testing::Values(FrameCase{"first_frame_at_once", "Loop", 1, 1, 0, 0},
                                           FrameCase{"a_quarter_second", "Loop", 1, 1, 5, 2},
                                           FrameCase{"loops_round", "Loop", 1, 1, 9, 0},
                                           FrameCase{"half_time_scale", "Loop", 0.5, 1, 5, 1},
                                           FrameCase{"paused_game_nearly_stops", "Loop", 0.001, 1, 40, 0},
                                           FrameCase{"animator_speed", "Loop", 1, 2, 5, 1},
                                           FrameCase{"state_speed", "Slow", 1, 1, 5, 1},
                                           FrameCase{"no_loop_holds_the_last_frame", "Once", 1, 1, 20, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Animator, PlayJumpsToAStateFromItsFirstFrame) {
  CatAnimator s;
  // Walk gives way to Idle at a low speed, so the parameter is raised to keep the state in place
  // while the frames run.
  s.anim->SetFloat("speed", 1);
  ASSERT_TRUE(s.anim->Play("Walk"));
  s.frames(3, 0.1);
  EXPECT_EQ(s.anim->currentFrame(), 3);
  ASSERT_TRUE(s.anim->Play("Walk"));
  EXPECT_EQ(s.anim->currentFrame(), 0) << "playing the current state starts it over";
  // A name the controller does not know makes Play return false and leaves the current state as it
  // was.
  EXPECT_FALSE(s.anim->Play("Fly"));
  EXPECT_EQ(s.anim->currentStateName(), "Walk");
  EXPECT_TRUE(s.anim->IsInState("Walk"));
}

TEST(Animator, SwitchedOffAndOnItStartsOverUnlessAskedToKeepItsState) {
  for (bool keep : {false, true}) {
    CatAnimator s;
    s.anim->keepStateOnDisable = keep;
    s.anim->SetFloat("speed", 0.5f);
    s.anim->SetFloat("unknown", 3);  // not declared: kept, drives nothing
    // The parameter takes effect when a frame evaluates the transitions, so one has to run before
    // Walk can be expected.
    s.frames(1);
    ASSERT_EQ(s.anim->currentStateName(), "Walk");
    // No frame runs between the switch and the checks, so what they see comes from switching off
    // and on and not from a transition. Without keepStateOnDisable the parameters are cleared
    // along with the state, the undeclared one included.
    s.cat->setActive(false);
    s.cat->setActive(true);
    EXPECT_EQ(s.anim->currentStateName(), keep ? "Walk" : "Idle") << keep;
    EXPECT_EQ(s.anim->GetFloat("speed"), keep ? 0.5f : 0.0f) << keep;
    EXPECT_EQ(s.anim->GetFloat("unknown"), keep ? 3.0f : 0.0f) << keep;
  }
}

TEST(Animator, ParametersSetBeforeItsOwnCallbacksAreKept) {
  World world;
  SceneManager::of(world).setContentRoot(QP_TEST_FIXTURES);
  SceneObject* cat = world.createObject("Cat");
  // The object is switched off before the animator is added, so the parameter is set before the
  // component has ever been active.
  cat->setActive(false);
  auto* anim = cat->addComponent<Animator>();
  anim->controller = "anim/cat.json";
  anim->SetFloat("speed", 1);  // a component set up before the object is shown
  // This first activation must not clear parameters as a later switching off and on does; if it
  // did, speed would be 0 and the frame below would leave the cat in Idle.
  cat->setActive(true);
  world.frame(0.02);
  EXPECT_EQ(anim->currentStateName(), "Walk");
}

// Controller files: every mistake names the file and the place in it.
struct ControllerErrorCase {
  const char* name;
  const char* text;
  // The part expected after the file's name: the place, then what is wrong there.
  const char* message;
};

void PrintTo(const ControllerErrorCase& c, std::ostream* os) { *os << c.name; }

class ControllerErrors : public ::testing::TestWithParam<ControllerErrorCase> {};

TEST_P(ControllerErrors, NameTheFileAndThePlace) {
  std::string error;
  EXPECT_FALSE(AnimatorController::parse(GetParam().text, "anim/bad.json", error));
  // With a start position of 0, rfind can match at index 0 alone, so this asks whether the message
  // begins with the file's name.
  EXPECT_EQ(error.rfind("anim/bad.json: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Places count from 0, so the second of two equal states is states[1]. Syntax errors count columns
// from 1: the cut-off text has 13 characters and the error is at column 14, just past them. The
// unknown target's transition carries an exit time so that it meets the rule that a transition
// needs a condition or an exit time, and its target is the one thing wrong.
INSTANTIATE_TEST_SUITE_P(
    Animator, ControllerErrors,
    ::testing::Values(
        ControllerErrorCase{"not_json", R"({"format": 1,)", "line 1, column 14: syntax error"},
        ControllerErrorCase{"no_format", R"({"states": [{"name": "Idle"}]})", "the file: needs \"format\""},
        ControllerErrorCase{"no_states", R"({"format": 1})", "states: a controller needs at least one state"},
        ControllerErrorCase{"unknown_key", R"({"format": 1, "states": [{"name": "Idle", "fps": 4}]})",
                            "states[0]: unknown key \"fps\""},
        ControllerErrorCase{"zero_frame_rate", R"({"format": 1, "states": [{"name": "Idle", "frameRate": 0}]})",
                            "states[0].frameRate: must be above 0"},
        ControllerErrorCase{"state_twice", R"({"format": 1, "states": [{"name": "Idle"}, {"name": "Idle"}]})",
                            "states[1]: state \"Idle\" is declared twice"},
        ControllerErrorCase{"unknown_target",
                            R"({"format": 1, "states": [{"name": "Idle"}],
                                "transitions": [{"from": "Idle", "to": "Run", "exitTime": 1}]})",
                            "transitions[0].to: no state \"Run\""},
        ControllerErrorCase{"undeclared_parameter",
                            R"({"format": 1, "states": [{"name": "Idle"}, {"name": "Walk"}],
                                "transitions": [{"from": "Idle", "to": "Walk", "when": [{"param": "Speed", "greater": 0.1}]}]})",
                            "transitions[0].when[0].param: no parameter \"Speed\" is declared"},
        ControllerErrorCase{"float_tested_as_bool",
                            R"({"format": 1, "parameters": [{"name": "speed", "type": "float"}],
                                "states": [{"name": "Idle"}, {"name": "Walk"}],
                                "transitions": [{"from": "Idle", "to": "Walk", "when": [{"param": "speed", "is": true}]}]})",
                            "transitions[0].when[0]: a float parameter is tested with \"greater\" or \"less\""},
        ControllerErrorCase{"transition_that_always_fires",
                            R"({"format": 1, "states": [{"name": "Idle"}, {"name": "Walk"}],
                                "transitions": [{"from": "Idle", "to": "Walk"}]})",
                            "transitions[0]: a transition needs a condition or an exit time"},
        ControllerErrorCase{"unknown_parameter_type",
                            R"({"format": 1, "parameters": [{"name": "speed", "type": "int"}], "states": [{"name": "Idle"}]})",
                            "parameters[0].type: expected float, bool or trigger, found \"int\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Animator, AMissingControllerIsReportedAndLeavesTheAnimatorIdle) {
  std::vector<std::string> errors;
  // The sink belongs to the global log and holds a reference to the local vector, so it must be
  // taken out before this test returns.
  Log::global().setErrorSink([&](std::string_view line) { errors.emplace_back(line); });
  CatAnimator s;
  s.anim->controller = "anim/missing.json";
  s.frames(2);
  // Taken out before the first ASSERT, which returns from the function when it fails and would
  // leave the global log pointing at a dead vector.
  Log::global().setErrorSink(nullptr);
  // Two frames ran but one line was logged: the failed load is not reported again on each frame.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"Cat\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("anim/missing.json: cannot read the animator controller"), std::string::npos) << errors[0];
  EXPECT_EQ(s.anim->currentStateName(), "");
  EXPECT_EQ(s.anim->currentSprite(), "");
  EXPECT_FALSE(s.anim->Play("Idle"));
}

// ---- pictures in the world ----

TEST(SpriteRenderer, ShowsTheAnimatorsFrameAndTheDrawListSortsAndMirrors) {
  // The scene text below names its components by type, so the types are registered before it is
  // loaded.
  registerEngineComponents(Registry::global());
  World world;
  SceneManager::of(world).setContentRoot(QP_TEST_FIXTURES);
  std::string error;
  ASSERT_NE(SceneManager::of(world).loadSceneText(R"({"format": 1, "objects": [
      {"name": "Cat", "position": [1, 2, 0], "scale": [2, 1, 1], "rotation": 180, "components": [
        {"type": "Animator", "fields": {"controller": "anim/cat.json", "speed": 1}},
        {"type": "SpriteRenderer", "fields": {"sprite": "art/cat/still.svg", "sortingOrder": 5, "size": [1, 0.5],
                                              "color": "#FF000080"}}]},
      {"name": "Wall", "position": [0, 0, 2], "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "art/wall.svg", "flipX": true}}]},
      {"name": "Vase", "position": [0, 0, 1], "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "art/vase.svg"}}]}]})",
                                         "room.json", LoadMode::Additive, &error),
            nullptr)
      << error;
  SceneObject* cat = world.find("Cat");
  auto* sprite = cat->getComponent<SpriteRenderer>();
  // No frame has run yet, and the renderer already shows the animator's picture in place of its
  // own sprite field.
  EXPECT_EQ(sprite->picture(), "art/cat/idle0.svg");
  cat->getComponent<Animator>()->SetFloat("speed", 1);
  world.frame(0.02);
  EXPECT_EQ(sprite->picture(), "art/cat/walk0.svg");
  cat->getComponent<Animator>()->setEnabled(false);
  EXPECT_EQ(sprite->picture(), "art/cat/still.svg") << "without its animator it shows its own picture";

  // Sorted by sortingOrder first, then by falling z: the wall (order 0, z 2), the vase (order 0, z
  // 1), then the cat with order 5.
  const auto list = collectSpriteDrawList(world);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].picture, "art/wall.svg") << "order 0, farther first";
  // The wall is mirrored by flipX; the cat further down has no flipX and is mirrored by its
  // rotation of 180 degrees.
  EXPECT_TRUE(list[0].mirrored);
  EXPECT_EQ(list[1].picture, "art/vase.svg");
  EXPECT_FALSE(list[1].mirrored);
  EXPECT_EQ(list[2].object, cat);
  EXPECT_TRUE(list[2].mirrored) << "the cat looks the other way";
  // The renderer's size times the object's scale: 1 x 2 wide and 0.5 x 1 high.
  EXPECT_EQ(list[2].size, (Vec2{2, 0.5f}));
  EXPECT_EQ(list[2].center, (Vec3{1, 2, 0}));
  // The last two digits of "#FF000080" are the alpha, hexadecimal 80, which is 128 of 255.
  EXPECT_FLOAT_EQ(list[2].color.a, 128 / 255.0f);
  sprite->setEnabled(false);
  EXPECT_EQ(collectSpriteDrawList(world).size(), 2u);
}

TEST(ParticleSystem, EmitsWhilePlayingAndLetsItsParticlesLiveOut) {
  World world;
  SceneObject* o = world.createObject("Dust");
  o->setPosition({5, 1, 0});
  auto* ps = o->addComponent<ParticleSystem>();
  // Ten a second means one particle for each frame of 0.1 s below.
  ps->rate = 10;
  ps->lifetime = 0.5f;
  ps->speed = 2;
  // Without spread the particles go straight up, so x can be compared exactly.
  ps->spread = 0;
  ps->sprite = "fx/dust.svg";
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  for (int i = 0; i < 3; ++i) world.frame(0.1);
  ASSERT_EQ(ps->particles().size(), 3u);
  // A particle does not move in the frame that sends it: after three frames of 0.1 s the first has
  // flown for two, from y 1 to 1.4 at speed 2.
  EXPECT_NEAR(ps->particles()[0].position.y, 1 + 2 * 0.2f, 1e-5) << "the first, sent 0.2 s ago, flies straight up";
  EXPECT_EQ(ps->particles()[0].position.x, 5);

  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  // The oldest is now 0.3 s old, still within its lifetime of 0.5 s, so a missing particle could
  // not be put down to age.
  world.frame(0.1);
  EXPECT_EQ(ps->particles().size(), 3u) << "no new ones; the old ones fly on";
  world.frame(0.45);  // the youngest is now 0.55 s old
  EXPECT_TRUE(ps->particles().empty());

  ps->Play();
  world.frame(0.1);
  // Particles enter the same draw list as sprite renderers, though this object has no
  // SpriteRenderer.
  ASSERT_EQ(collectSpriteDrawList(world).size(), 1u);
  EXPECT_EQ(collectSpriteDrawList(world)[0].picture, "fx/dust.svg");
  // Unlike Stop, switching the object off removes the living particles at once and ends playing.
  o->setActive(false);
  EXPECT_TRUE(ps->particles().empty());
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  EXPECT_FALSE(ps->isPlaying()) << "an inactive system does not start";
}

TEST(ParticleSystem, TheSpreadIsTheSameOnEveryRun) {
  // Each run builds its own world and system, so equal results cannot come from shared state in
  // either of them.
  auto run = [] {
    World world;
    auto* ps = world.createObject("Sparks")->addComponent<ParticleSystem>();
    ps->rate = 50;
    ps->spread = 45;
    ps->playOnAwake = true;
    // The component was already enabled when playOnAwake was set, so it is switched off and on
    // again to make it start.
    ps->setEnabled(false);
    ps->setEnabled(true);
    // At 50 a second each frame of 0.02 s sends one particle, five in all.
    for (int i = 0; i < 5; ++i) world.frame(0.02);
    std::vector<float> xs;
    for (const auto& p : ps->particles()) xs.push_back(p.velocity.x);
    return xs;
  };
  const auto first = run();
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first, run());
  // A direction at most 45 degrees from straight up has a sideways part of at most sin 45, about
  // 0.707, at speed 1; the small extra allows for float rounding.
  for (float vx : first) EXPECT_LE(std::abs(vx), std::sin(45 * kDegToRad) + 1e-6f);
  // Guards against a spread that gives the same direction each time, which would pass the
  // comparison of the two runs.
  EXPECT_NE(first[0], first[1]);
}

}  // namespace
}  // namespace qp
