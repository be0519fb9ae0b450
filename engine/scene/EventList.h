#pragma once
// A list of operations to run when something happens (a click, a value change): bindings made in
// the scene file, plus listeners added by code.
//
//   "onClick": [{"target": "GameController", "component": "CoreController", "method": "RestartGame"},
//               {"target": "Menu", "component": "Menu", "method": "NextButton", "argument": true}]
//
// A binding without "argument" to an operation that takes one receives the event's own value
// (the toggle's new state, the slider's new value). The component name "SceneObject" names the
// object itself, with the operation "SetActive" (true or false) — a back button that just hides
// its screen needs no component of its own.
//
// The registry declares what each event passes (`TypeBuilder::event<Value>`), so a binding
// without "argument" whose operation cannot take that value is an error when it is read, like
// an unknown operation or an argument of the wrong kind.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldTraits.h"
#include "engine/scene/Methods.h"

namespace qp {

struct ComponentType;

struct EventBinding {
  Ref<SceneObject> target;
  std::string component;
  std::string method;
  Json argument;  // null: pass the event's value (or nothing)
  bool hasArgument = false;
  void invoke(const Json& eventValue) const;
};

class EventList {
 public:
  std::vector<EventBinding> bindings;

  void addListener(std::function<void()> f);
  void addListener(std::function<void(const Json&)> f);
  void removeAllListeners() { listeners_.clear(); }
  // Runs the scene's bindings in order, then the code's listeners.
  void invoke(const Json& value = nullptr) const;

 private:
  std::vector<std::function<void(const Json&)>> listeners_;
};

template <>
struct FieldTraits<EventList> {
  static std::string typeName() { return "event bindings"; }
  // `passes`: the kind of value the event hands to a binding that gives no argument of its own.
  static void read(EventList& m, const Json& v, FieldContext& ctx, ArgKind passes);
  static Json write(const EventList& m);
  static void clear(EventList& m) {
    for (auto& b : m.bindings) b.target.reset();
    m.removeAllListeners();
  }
};

}  // namespace qp
