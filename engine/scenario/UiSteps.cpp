// Steps that use the interface as a player does: a click lands at the middle of an object's
// rectangle and goes through real hit testing, so a button hidden under a panel is not clicked.
#include <memory>

#include "engine/core/World.h"
#include "engine/scenario/Probe.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/scenario/StepKinds.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace qp {

namespace {

// The object to click: a path from a scene root, or the name of an active object.
SceneObject* findTarget(World& world, const std::string& path) {
  if (SceneObject* o = world.findByPath(path); o && o->activeInHierarchy()) return o;
  return world.find(path);
}

std::string describePoint(Vec2 p) { return "(" + describeValue(Json(p.x)) + ", " + describeValue(Json(p.y)) + ")"; }

class ClickStep : public ScenarioStep {
 public:
  explicit ClickStep(std::string target) : target_(std::move(target)) {}

  bool run(ScenarioRun& run, std::string& error) override {
    World& world = run.world();
    SceneObject* o = findTarget(world, target_);
    if (!o) {
      SceneObject* inactive = world.findByPath(target_);
      error = inactive ? "\"" + target_ + "\" is not active, so it cannot be clicked"
                       : "no active object \"" + target_ + "\" to click";
      return false;
    }
    auto* rt = o->getComponent<RectTransform>();
    if (!rt) {
      error = "\"" + target_ + "\" is not an interface object (it has no RectTransform)";
      return false;
    }
    Vec2 at = rt->screenRect().center();
    PointerEvents& pointer = run.pointer();
    SceneObject* hit = pointer.hitTest(at);
    if (!hit || (hit != o && !hit->isChildOf(o))) {
      error = "a click at " + describePoint(at) + ", the middle of \"" + target_ + "\", lands on " +
              (hit ? "\"" + hit->path() + "\"" : std::string("nothing that takes clicks"));
      return false;
    }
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

}  // namespace

void addUiSteps(StepKinds& kinds) { kinds.add("click", parseClick); }

}  // namespace qp
