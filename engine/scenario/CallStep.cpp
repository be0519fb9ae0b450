// The step that calls a component's bindable operation directly, as a control bound to it
// would, without a button made for the purpose:
//
//   {"call": "GameController#CoreController.StartGame", "argument": 0}
//   {"call": "Canvas/Guidance#SceneObject.SetActive", "argument": false}
//
// The operations are those the registry lists for scene bindings (ComponentType::findMethod),
// plus an object's own SetActive; the type, the operation and the argument are checked when
// the file is read, the object and its component when the step runs.
#include <climits>
#include <memory>

#include "engine/core/World.h"
#include "engine/scenario/Probe.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/scenario/StepKinds.h"
#include "engine/scene/Registry.h"

namespace qp {

namespace {

// The component name and operation of scene bindings that act on the object itself.
constexpr std::string_view kObjectComponent = "SceneObject";
constexpr std::string_view kSetActive = "SetActive";

struct CallTarget {
  std::string object;     // for World::findByPath
  std::string component;  // a registered type name, or SceneObject
  std::string operation;
};

std::string joined(const std::vector<std::string>& names) {
  std::string s;
  for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

bool fitsInt(const Json& v) {
  if (v.is_number_unsigned()) return v.get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX);
  const long long n = v.get<long long>();
  return n >= INT_MIN && n <= INT_MAX;
}

// The operations of a type and its bases, for messages.
std::string operationNames(const ComponentType& type) {
  std::vector<std::string> names;
  for (const ComponentType* t = &type; t; t = t->base)
    for (const auto& m : t->methods) names.push_back(m.name);
  return names.empty() ? "it has none" : "it has: " + joined(names);
}

// "Path/To/Object#Component.Operation"; false with `error` set when a part is missing.
bool splitTarget(const std::string& text, CallTarget& out, std::string& error) {
  const std::string shape = " (a call names \"Path/To/Object#Component.Operation\")";
  const std::size_t hash = text.rfind('#');
  const std::size_t dot = hash == std::string::npos ? std::string::npos : text.find('.', hash);
  if (hash == std::string::npos || hash == 0 || dot == std::string::npos || dot == hash + 1 ||
      dot + 1 == text.size()) {
    error = "\"" + text + "\" does not name an object, a component and an operation" + shape;
    return false;
  }
  out.object = text.substr(0, hash);
  out.component = text.substr(hash + 1, dot - hash - 1);
  out.operation = text.substr(dot + 1);
  return true;
}

class CallStep : public ScenarioStep {
 public:
  CallStep(std::string text, CallTarget target, const ComponentType* type, Json argument)
      : text_(std::move(text)), target_(std::move(target)), type_(type), argument_(std::move(argument)) {}

  bool run(ScenarioRun& run, std::string& error) override {
    World& world = run.world();
    SceneObject* o = world.findByPath(target_.object);
    if (!o || o->isDestroying()) {
      error = "no object at \"" + target_.object + "\" to call " + text_ + " on (" + describeLoadedScenes(world) + ")";
      return false;
    }
    if (!type_) {  // the object's own SetActive
      o->setActive(argument_.get<bool>());
      return true;
    }
    Component* c = findComponentOfType(*o, *type_, target_.object, error);
    if (!c) return false;
    // Looked up on the component's own type, as a binding does: a derived type may declare
    // the operation again. It is called on the part of the component that declares it.
    const ComponentType* declaredIn = nullptr;
    const MethodInfo* m = Registry::global().typeOf(*c)->findMethod(target_.operation, &declaredIn);
    m->call(declaredIn->cast(c), argument_);
    return true;
  }

 private:
  std::string text_;
  CallTarget target_;
  const ComponentType* type_;  // null: SceneObject.SetActive
  Json argument_;
};

std::unique_ptr<ScenarioStep> parseCall(StepReader& r) {
  r.allowOnly({"argument"});
  std::string text;
  if (!r.readText("", "an operation such as \"GameController#CoreController.StartGame\"", text)) return nullptr;
  CallTarget target;
  std::string error;
  if (!splitTarget(text, target, error)) {
    r.error(error);
    return nullptr;
  }
  const bool hasArgument = r.has("argument");
  const Json argument = hasArgument ? r.step().at("argument") : Json();

  if (target.component == kObjectComponent) {
    if (target.operation != kSetActive) {
      r.error("an object's own operation is \"SetActive\", not \"" + target.operation + "\"");
    } else if (!argument.is_boolean()) {
      r.error("SceneObject.SetActive takes true or false as \"argument\", found " +
              (hasArgument ? describeValue(argument) : std::string("none")));
    }
    if (r.failed()) return nullptr;
    return std::make_unique<CallStep>(text, std::move(target), nullptr, argument);
  }

  const ComponentType* type = Registry::global().find(target.component);
  if (!type) {
    std::vector<std::string> names{std::string(kObjectComponent)};
    for (const ComponentType* t : Registry::global().types()) names.push_back(t->name);
    r.error("no component type is registered as \"" + target.component + "\" (known: " + joined(names) + ")");
    return nullptr;
  }
  const MethodInfo* method = type->findMethod(target.operation);
  if (!method) {
    r.error(type->name + " has no bindable operation \"" + target.operation + "\" (" + operationNames(*type) + ")");
    return nullptr;
  }
  const std::string called = type->name + "." + method->name;
  if (method->arg == ArgKind::None) {
    if (hasArgument) r.error(called + " takes no argument, found " + describeValue(argument));
  } else if (!hasArgument) {
    r.error(called + " takes " + argKindName(method->arg) + ": give it as \"argument\"");
  } else if (!argMatches(method->arg, argument) || (method->arg == ArgKind::Int && !fitsInt(argument))) {
    r.error(called + " takes " + argKindName(method->arg) + ", the argument is " + describeValue(argument));
  }
  if (r.failed()) return nullptr;
  return std::make_unique<CallStep>(text, std::move(target), type, argument);
}

}  // namespace

void addCallStep(StepKinds& kinds) { kinds.add("call", parseCall); }

}  // namespace qp
