#pragma once
// Shared by the engine tests: a component that writes each lifecycle callback into one log (and
// can run a test's action inside any callback), a component with a field of every kind the
// registry reads, and small helpers to step frames and read the log.
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/TemplateRef.h"

namespace qp::test {

using Events = std::vector<std::string>;

// Every Recorder callback, in the order it happened, as "label.callback".
inline Events& eventLog() {
  static Events log;
  return log;
}

class Recorder : public Component {
 public:
  using Hook = std::function<void(Recorder&)>;

  Recorder() { ++live(); }
  explicit Recorder(std::string l) : label(std::move(l)) { ++live(); }
  ~Recorder() override { --live(); }
  // Recorders whose memory still exists: proves that destroyed ones are really freed.
  static int& live() {
    static int n = 0;
    return n;
  }

  std::string label = "R";
  std::thread::id createdOn;
  int steps = 0;
  int frames = 0;
  // Actions a test runs inside a callback (after it is logged).
  Hook whenCreate, whenEnable, whenStart, whenStep, whenFrame, whenLate, whenDisable, whenDestroy;
  void onPhysicsStep() override {
    ++steps;
    note("step", whenStep);
  }
  void onFrame() override {
    ++frames;
    note("frame", whenFrame);
  }
  void onLateFrame() override { note("late", whenLate); }

 protected:
  void onCreate() override {
    createdOn = std::this_thread::get_id();
    note("create", whenCreate);
  }
  void onEnable() override { note("enable", whenEnable); }
  void onStart() override { note("start", whenStart); }
  void onDisable() override { note("disable", whenDisable); }
  void onDestroy() override { note("destroy", whenDestroy); }

 private:
  void note(const char* what, const Hook& hook) {
    eventLog().push_back(label + "." + what);
    if (hook) {
      Hook h = hook;  // the action may replace the hook that is running
      h(*this);
    }
  }
};

// The callbacks one label received, without the label.
inline Events eventsOf(const std::string& label) {
  Events out;
  const std::string prefix = label + ".";
  for (const auto& e : eventLog())
    if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
  return out;
}

inline int countOf(const Events& events, const std::string& e) {
  int n = 0;
  for (const auto& x : events) n += x == e;
  return n;
}

// Position of the first entry equal to `e`, or -1.
inline int indexOf(const Events& events, const std::string& e) {
  for (std::size_t i = 0; i < events.size(); ++i)
    if (events[i] == e) return static_cast<int>(i);
  return -1;
}

inline void runFrames(World& world, int frames, double dt = 0.02) {
  for (int i = 0; i < frames; ++i) world.frame(dt);
}

// ---- a component with a field of every kind, for the scene-file tests ----

enum class TestMood { Calm, Curious, Angry };

struct TestStep {
  std::string say;
  double wait = 0;
  Ref<SceneObject> who;
  static void describe(FieldList<TestStep>& l) { l.add("say", &TestStep::say).add("wait", &TestStep::wait).add("who", &TestStep::who); }
};

class TestProbe : public Component {
 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string title;
  Vec2 size;
  Vec3 offset;
  std::vector<int> items;
  TestMood mood = TestMood::Calm;
  std::vector<TestStep> steps;
  Ref<SceneObject> target;
  Ref<TestProbe> buddy;
  std::vector<Ref<SceneObject>> targets;
  TemplateRef prefab;
};

// Present or absent on an object; nothing else.
class TestMarker : public Component {};

}  // namespace qp::test

namespace qp {
template <>
struct EnumNames<test::TestMood> {
  static const std::vector<std::string>* names() {
    static const std::vector<std::string> n = {"Calm", "Curious", "Angry"};
    return &n;
  }
};
}  // namespace qp

namespace qp::test {

inline const bool kSharedTestTypesRegistered = [] {
  auto& reg = Registry::global();
  reg.component<Recorder>("TestRecorder").field("label", &Recorder::label);
  reg.component<TestMarker>("TestMarker");
  reg.component<TestProbe>("TestProbe")
      .field("flag", &TestProbe::flag)
      .field("count", &TestProbe::count)
      .field("speed", &TestProbe::speed)
      .field("title", &TestProbe::title)
      .field("size", &TestProbe::size)
      .field("offset", &TestProbe::offset)
      .field("items", &TestProbe::items)
      .field("mood", &TestProbe::mood)
      .field("steps", &TestProbe::steps)
      .field("target", &TestProbe::target)
      .field("buddy", &TestProbe::buddy)
      .field("targets", &TestProbe::targets)
      .field("prefab", &TestProbe::prefab);
  return true;
}();

}  // namespace qp::test
