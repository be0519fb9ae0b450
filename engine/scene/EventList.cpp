/*
 * Reads the bindings of an event from scene JSON, writes them back and runs them when the event
 * fires. Reading checks each binding against the global registry and reports mistakes through the
 * context, yet some faulty bindings stay in the list. A binding keeps names rather than resolved
 * types, so running it looks the component and method up again and does nothing when a lookup
 * fails. Listeners added by code live in a separate list that reading and writing leave alone.
 */
#include "engine/scene/EventList.h"

#include "engine/appsupport/Log.h"
#include "engine/scene/Registry.h"

namespace qp {

namespace {
constexpr const char* kObjectComponent = "SceneObject";
constexpr const char* kSetActive = "SetActive";
}  // namespace

void EventBinding::invoke(const Json& eventValue) const {
  if (!target) return;
  if (component == kObjectComponent) {
    const Json& v = hasArgument ? argument : eventValue;
    if (method == kSetActive && v.is_boolean()) target->setActive(v.get<bool>());
    return;
  }
  const Registry& reg = Registry::global();
  const ComponentType* want = reg.find(component);
  if (!want) return;
  // Only the first live component of the wanted type, or of one derived from it, gets the call;
  // later matches on the same object are not tried.
  for (const auto& c : target->components()) {
    if (!c.alive()) continue;
    const ComponentType* t = reg.typeOf(*c);
    if (!t || !t->isA(want)) continue;
    const ComponentType* declaredIn = nullptr;
    const MethodInfo* m = t->findMethod(method, &declaredIn);
    if (!m) return;
    // The method may be declared in a base of the component's type, so the pointer is converted to
    // the declaring class first.
    m->call(declaredIn->cast(c.get()), hasArgument ? argument : eventValue);
    return;
  }
}

void EventList::addListener(std::function<void()> f) {
  // Wrapped to ignore the value, so both kinds of listener share one list and run in the order
  // they were added.
  listeners_.push_back([f = std::move(f)](const Json&) { f(); });
}

void EventList::addListener(std::function<void(const Json&)> f) { listeners_.push_back(std::move(f)); }

void EventList::invoke(const Json& value) const {
  // Copies: a handler may change the list it was called from.
  std::vector<EventBinding> b = bindings;
  for (const auto& e : b) e.invoke(value);
  // Copied after the bindings have run: a listener added by a binding runs in this same call, one
  // added by a listener waits for the next.
  auto l = listeners_;
  for (const auto& f : l) f(value);
}

namespace {
// What an event passes, for messages.
std::string passedValue(ArgKind passes) {
  return passes == ArgKind::None ? "nothing" : argKindName(passes);
}
}  // namespace

void FieldTraits<EventList>::read(EventList& m, const Json& v, FieldContext& ctx, ArgKind passes) {
  if (!v.is_array()) {
    ctx.error("expected a list of {\"target\", \"component\", \"method\"} bindings, found " + describeJson(v));
    return;
  }
  // Reached only for an array, so a value of the wrong shape leaves the old bindings in place.
  m.bindings.clear();
  const Registry& reg = Registry::global();
  for (std::size_t i = 0; i < v.size(); ++i) {
    FieldScope scope(ctx, "[" + std::to_string(i) + "]");
    const Json& e = v[i];
    if (!e.is_object() || !e.contains("target") || !e.contains("component") || !e.contains("method") ||
        !e["component"].is_string() || !e["method"].is_string()) {
      ctx.error("a binding needs \"target\" (object path), \"component\" and \"method\"");
      continue;
    }
    for (auto it = e.begin(); it != e.end(); ++it)
      if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "argument")
        ctx.error("unknown key " + quotedShort(it.key()) + " in a binding");
    EventBinding b;
    b.component = e["component"].get<std::string>();
    b.method = e["method"].get<std::string>();
    // A null target is accepted without an error and gives a binding that does nothing.
    FieldTraits<Ref<SceneObject>>::read(b.target, e["target"], ctx);
    if (b.component == kObjectComponent) {
      if (b.method != kSetActive)
        ctx.error("an object's own bindable operation is \"SetActive\", not " + quotedShort(b.method));
      else if (e.contains("argument") && !e["argument"].is_boolean())
        ctx.error("SceneObject.SetActive takes true or false, the argument is " + describeJson(e["argument"]));
      else if (!e.contains("argument") && passes != ArgKind::Bool)
        ctx.error("SceneObject.SetActive takes true or false and the event passes " + passedValue(passes) +
                  ": give the binding an \"argument\"");
      b.hasArgument = e.contains("argument");
      if (b.hasArgument) b.argument = e["argument"];
      // Kept even after an error above; invoke ignores any other method and any value that is not
      // a boolean.
      m.bindings.push_back(std::move(b));
      continue;
    }
    const ComponentType* t = reg.find(b.component);
    if (!t) {
      ctx.error("unknown component type " + quotedShort(b.component));
      continue;
    }
    const MethodInfo* mi = t->findMethod(b.method);
    if (!mi) {
      ctx.error(b.component + " has no bindable operation " + quotedShort(b.method));
      continue;
    }
    // An explicit null counts as an argument: the key's presence decides, not its value.
    if (e.contains("argument")) {
      b.argument = e["argument"];
      b.hasArgument = true;
      if (!argMatches(mi->arg, b.argument))
        ctx.error(b.component + "." + b.method + " takes " + argKindName(mi->arg) + ", the argument is " +
                  describeJson(b.argument));
    } else if (!argAccepts(mi->arg, passes)) {
      ctx.error(b.component + "." + b.method + " takes " + argKindName(mi->arg) + " and the event passes " +
                passedValue(passes) + ": give the binding an \"argument\"");
    }
    // An empty target was either null on purpose or already reported by the reference reader.
    if (b.target) {
      bool found = false;
      for (const auto& c : b.target->components()) {
        const ComponentType* ct = reg.typeOf(*c);
        if (ct && ct->isA(t)) found = true;
      }
      if (!found) ctx.error("the object " + quotedShort(b.target->path(), 300) + " has no " + b.component);
    }
    m.bindings.push_back(std::move(b));
  }
}

Json FieldTraits<EventList>::write(const EventList& m) {
  Json a = Json::array();
  for (const auto& b : m.bindings) {
    // A target that is gone is written as null, which reads back without an error.
    Json e{{"target", b.target.alive() ? Json(b.target->path()) : Json(nullptr)},
           {"component", b.component},
           {"method", b.method}};
    if (b.hasArgument) e["argument"] = b.argument;
    a.push_back(std::move(e));
  }
  return a;
}

}  // namespace qp
