// Steps that use the interface as a player does. A click lands at the middle of an object's
// rectangle and goes through real hit testing, so a button hidden under a panel is not clicked.
// The pointer steps hold, drag and release a pointer (a mouse or a finger) at a screen point or
// over an interface object, through the same hit testing:
//
//   {"pointerHold": "Canvas/Gameplay/Joystick"}                 down, and it stays down
//   {"pointerDrag": "Canvas/Gameplay/Joystick", "offset": [150, 0], "frames": 5}
//   {"pointerRelease": true}                                    up where it is
//   {"pointerPress": [200, 300]}                                down for one frame, then up
#include <cmath>
#include <memory>

#include "engine/core/World.h"
#include "engine/scenario/Probe.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/scenario/StepKinds.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace qp {

namespace {

constexpr int kMaxPointerId = 9;

// The object to click: a path from a scene root, or the name of an active object.
SceneObject* findTarget(World& world, const std::string& path) {
  if (SceneObject* o = world.findByPath(path); o && o->activeInHierarchy()) return o;
  return world.find(path);
}

std::string describePoint(Vec2 p) { return "(" + describeValue(Json(p.x)) + ", " + describeValue(Json(p.y)) + ")"; }

// Where a pointer step acts: a screen point in pixels (origin bottom left), or the middle of an
// interface object's rectangle moved by `offset` pixels.
struct PointerAt {
  std::string object;  // empty: `point`
  Vec2 point{};
  Vec2 offset{};
};

std::string describeAt(const PointerAt& at) {
  if (at.object.empty()) return describePoint(at.point);
  if (at.offset == Vec2{}) return "the middle of \"" + at.object + "\"";
  return describePoint(at.offset) + " from the middle of \"" + at.object + "\"";
}

// The words of messages about one kind of step: "click" / "clicked", "press" / "pressed".
struct Verb {
  const char* noun;
  const char* done;
};

// The screen point of `at`. With `mustLand`, the point must hit the object or one of its
// children: a press meant for a button must not go to a panel over it.
bool resolve(ScenarioRun& run, const PointerAt& at, bool mustLand, Verb verb, Vec2& out, std::string& error) {
  if (at.object.empty()) {
    out = at.point;
    return true;
  }
  World& world = run.world();
  SceneObject* o = findTarget(world, at.object);
  if (!o) {
    SceneObject* inactive = world.findByPath(at.object);
    error = inactive ? "\"" + at.object + "\" is not active, so it cannot be " + verb.done
                     : "no active object \"" + at.object + "\" to " + verb.noun;
    return false;
  }
  auto* rt = o->getComponent<RectTransform>();
  if (!rt) {
    error = "\"" + at.object + "\" is not an interface object (it has no RectTransform)";
    return false;
  }
  out = rt->screenRect().center() + at.offset;
  if (!mustLand) return true;
  SceneObject* hit = run.pointer().hitTest(out);
  if (!hit || (hit != o && !hit->isChildOf(o))) {
    error = std::string("a ") + verb.noun + " at " + describePoint(out) + ", " + describeAt(at) + ", lands on " +
            (hit ? "\"" + hit->path() + "\"" : std::string("nothing that takes clicks"));
    return false;
  }
  return true;
}

std::string pointerName(int id) { return id == 0 ? "the pointer" : "pointer " + std::to_string(id); }

bool notHeld(ScenarioRun& run, int id, std::string& error) {
  if (!run.heldPointers().count(id)) return true;
  error = pointerName(id) + " is held down already (release it first with pointerRelease)";
  return false;
}

bool held(ScenarioRun& run, int id, std::string& error) {
  if (run.heldPointers().count(id)) return true;
  error = pointerName(id) + " is not held down (hold it first with pointerHold)";
  return false;
}

class ClickStep : public ScenarioStep {
 public:
  explicit ClickStep(std::string target) : target_(std::move(target)) {}

  bool run(ScenarioRun& run, std::string& error) override {
    Vec2 at;
    if (!notHeld(run, 0, error)) return false;
    run.showLoadedScenes();
    if (!resolve(run, {target_}, true, {"click", "clicked"}, at, error)) return false;
    PointerEvents& pointer = run.pointer();
    pointer.pointerDown(at);
    pointer.pointerUp(at);
    run.frame();
    return true;
  }

 private:
  std::string target_;
};

std::unique_ptr<ScenarioStep> parseClick(StepReader& r) {
  r.allowOnly({});
  std::string target;
  if (!r.readText("", "the path or name of an interface object", target)) return nullptr;
  return std::make_unique<ClickStep>(std::move(target));
}

// ---------------------------------------------------------------- pointer steps

enum class PointerAction { Hold, Press, Drag, Release };

class PointerStep : public ScenarioStep {
 public:
  PointerStep(PointerAction action, PointerAt at, bool whereItIs, int id, long long frames)
      : action_(action), at_(std::move(at)), whereItIs_(whereItIs), id_(id), frames_(frames) {}

  bool run(ScenarioRun& run, std::string& error) override {
    PointerEvents& pointer = run.pointer();
    std::map<int, Vec2>& heldPointers = run.heldPointers();
    const bool goesDown = action_ == PointerAction::Hold || action_ == PointerAction::Press;
    if (goesDown ? !notHeld(run, id_, error) : !held(run, id_, error)) return false;
    if (goesDown) run.showLoadedScenes();
    Vec2 to = whereItIs_ ? heldPointers[id_] : Vec2{};
    if (!whereItIs_ && !resolve(run, at_, goesDown, {"press", "pressed"}, to, error)) return false;
    switch (action_) {
      case PointerAction::Hold:
        pointer.pointerDown(to, id_);
        heldPointers[id_] = to;
        break;
      case PointerAction::Press:
        pointer.pointerDown(to, id_);
        run.frame();
        pointer.pointerUp(to, id_);
        break;
      case PointerAction::Drag: {
        // Even steps from where the pointer is, a frame after each, as a finger moves.
        const Vec2 from = heldPointers[id_];
        for (long long i = 1; i <= frames_; ++i) {
          const Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames_));
          pointer.pointerMove(p, id_);
          heldPointers[id_] = p;
          run.frame();
        }
        break;
      }
      case PointerAction::Release:
        pointer.pointerUp(to, id_);
        heldPointers.erase(id_);
        break;
    }
    return true;
  }

 private:
  PointerAction action_;
  PointerAt at_;
  bool whereItIs_;  // a release where the pointer is
  int id_;
  long long frames_;
};

// Reads the value of a pointer step, "offset" and "pointer"; `whereItIs` accepts true.
bool readPointerAt(StepReader& r, PointerAt& at, bool* whereItIs) {
  const Json& v = r.value();
  const std::string what = std::string("an interface object's path or name, or a screen point [x, y] in pixels") +
                           (whereItIs ? ", or true for where the pointer is" : "");
  if (whereItIs && v.is_boolean() && v.get<bool>()) {
    *whereItIs = true;
  } else if (v.is_string() && !v.get<std::string>().empty()) {
    at.object = v.get<std::string>();
  } else if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() &&
             std::isfinite(v[0].get<double>()) && std::isfinite(v[1].get<double>())) {
    at.point = {v[0].get<float>(), v[1].get<float>()};
  } else {
    r.error("\"" + r.kind() + "\" must be " + what + ", found " + describeValue(v));
  }
  if (r.has("offset")) {
    const Json& o = r.step().at("offset");
    if (!(o.is_array() && o.size() == 2 && o[0].is_number() && o[1].is_number()))
      r.error("\"offset\" must be [x, y] in pixels, found " + describeValue(o));
    else if (at.object.empty())
      r.error("\"offset\" moves the point from the middle of an interface object; this step names none");
    else
      at.offset = {o[0].get<float>(), o[1].get<float>()};
  }
  return !r.failed();
}

bool readWhole(StepReader& r, std::string_view key, long long lowest, long long highest, long long& out) {
  if (!r.has(key)) return true;
  const Json& v = r.step().at(key);
  if (!v.is_number_integer() || v.get<long long>() < lowest || v.get<long long>() > highest) {
    r.error("\"" + std::string(key) + "\" must be a whole number from " + std::to_string(lowest) + " to " +
            std::to_string(highest) + ", found " + describeValue(v));
    return false;
  }
  out = v.get<long long>();
  return true;
}

template <PointerAction Action>
std::unique_ptr<ScenarioStep> parsePointer(StepReader& r) {
  if (Action == PointerAction::Drag) r.allowOnly({"offset", "pointer", "frames"});
  else r.allowOnly({"offset", "pointer"});
  PointerAt at;
  bool whereItIs = false;
  readPointerAt(r, at, Action == PointerAction::Release ? &whereItIs : nullptr);
  long long id = 0, frames = 1;
  readWhole(r, "pointer", 0, kMaxPointerId, id);
  readWhole(r, "frames", 1, 1'000'000, frames);
  if (r.failed()) return nullptr;
  return std::make_unique<PointerStep>(Action, std::move(at), whereItIs, static_cast<int>(id), frames);
}

// Lets go of everything the scenario holds: every held pointer goes up where it is, then every
// axis, button and key is released. Runs no frame. A route cut short ends with it, so the cat
// is left standing whatever the route was doing at the cut.
class ReleaseAllStep : public ScenarioStep {
 public:
  bool run(ScenarioRun& run, std::string&) override {
    for (const auto& [id, at] : run.heldPointers()) run.pointer().pointerUp(at, id);
    run.heldPointers().clear();
    run.world().input().releaseAll();
    return true;
  }
};

std::unique_ptr<ScenarioStep> parseReleaseAll(StepReader& r) {
  r.allowOnly({});
  if (!r.value().is_boolean() || !r.value().get<bool>()) {
    r.error("\"releaseAll\" takes true, found " + describeValue(r.value()));
    return nullptr;
  }
  return std::make_unique<ReleaseAllStep>();
}

}  // namespace

void addUiSteps(StepKinds& kinds) {
  kinds.add("releaseAll", parseReleaseAll);
  kinds.add("click", parseClick);
  kinds.add("pointerHold", parsePointer<PointerAction::Hold>);
  kinds.add("pointerPress", parsePointer<PointerAction::Press>);
  kinds.add("pointerDrag", parsePointer<PointerAction::Drag>);
  kinds.add("pointerRelease", parsePointer<PointerAction::Release>);
}

}  // namespace qp
