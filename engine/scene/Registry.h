#pragma once
// The one registry of component types and their editable fields. Loading, the content checker
// and the scenario probes all read it, so a field is declared exactly once:
//
//   reg.component<Door, InteractionElement>("Door")
//       .field("brotherDoor", &Door::brotherDoor)
//       .field("spawnZone", &Door::spawnZone);
//
// Types may be registered in any order: a type is linked to its base when both are registered,
// whichever came first. A base that is never registered is an error (`requireBases`).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/EventList.h"
#include "engine/scene/FieldTraits.h"
#include "engine/scene/Methods.h"

namespace qp {

struct ComponentType {
  std::string name;
  // The registered type of `baseClass`, its latest registration; null while that class is not
  // registered, and for a type deriving from Component itself.
  const ComponentType* base = nullptr;
  std::type_index baseClass = typeid(Component);  // the class named as the base at registration
  std::type_index type = typeid(void);
  std::function<Ref<Component>()> create;     // empty for abstract types
  std::function<void*(Component*)> cast;      // to the declaring class, for its fields
  std::vector<FieldInfo> fields;              // declared here, not in the bases
  std::vector<MethodInfo> methods;            // bindable operations declared here

  // A field of this type or a base, with the type that declares it.
  const FieldInfo* findField(std::string_view field, const ComponentType** declaredIn = nullptr) const;
  // Every field, bases first.
  std::vector<std::pair<const FieldInfo*, const ComponentType*>> allFields() const;
  // A bindable operation of this type or a base, with the type that declares it.
  const MethodInfo* findMethod(std::string_view method, const ComponentType** declaredIn = nullptr) const;
  bool isA(const ComponentType* other) const;
  // The first class of its chain of bases that is not registered (its fields would be lost),
  // or nothing when every base is.
  std::optional<std::type_index> missingBase() const;
};

// The C++ name of a class, readable, for messages about types that have no registered name.
std::string className(std::type_index type);

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& t) : t_(t) {}
  template <class M, class U>
  TypeBuilder& field(std::string name, M U::*member) {
    static_assert(std::is_base_of_v<U, T>);
    static_assert(!std::is_same_v<M, EventList>, "an event list is declared with event<Value>(), saying what it passes");
    t_.fields.push_back(makeFieldInfo<T, M, U>(std::move(name), member));
    return *this;
  }
  // Marks the field declared last as naming a content file of `kind` (a picture, a sound, ...).
  TypeBuilder& names(ContentFile kind) {
    t_.fields.back().names = kind;
    return *this;
  }
  // A list of bindings run when something happens. Value is the type of what the event passes
  // to a binding without an argument of its own (void: nothing, as a click).
  template <class Value = void, class U>
  TypeBuilder& event(std::string name, EventList U::*member) {
    static_assert(std::is_base_of_v<U, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = FieldTraits<EventList>::typeName();
    f.read = [member](void* owner, const Json& v, FieldContext& ctx) {
      FieldTraits<EventList>::read(static_cast<T*>(owner)->*member, v, ctx, argKindOf<Value>);
    };
    f.write = [member](const void* owner) { return FieldTraits<EventList>::write(static_cast<const T*>(owner)->*member); };
    f.clearRefs = [member](void* owner) { FieldTraits<EventList>::clear(static_cast<T*>(owner)->*member); };
    t_.fields.push_back(std::move(f));
    return *this;
  }
  // An operation that scenes may bind to controls: void, or taking int, float, bool or string.
  template <class U, class... A>
  TypeBuilder& method(std::string name, void (U::*m)(A...)) {
    static_assert(std::is_base_of_v<U, T> && sizeof...(A) <= 1);
    t_.methods.push_back(makeMethodInfo<T, U, A...>(std::move(name), m));
    return *this;
  }

 private:
  ComponentType& t_;
};

class Registry {
 public:
  static Registry& global();

  // Registers T, deriving from Base (a registered type, before or after T, or Component).
  template <class T, class Base = Component>
  TypeBuilder<T> component(std::string name) {
    static_assert(std::is_base_of_v<Component, Base> && std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>,
                  "the base of a component type is Component or a component class it derives from");
    auto t = std::make_unique<ComponentType>();
    t->name = name;
    t->type = typeid(T);
    t->baseClass = typeid(Base);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      t->create = [] { return Ref<Component>(makeComponent<T>()); };
    t->cast = [](Component* c) -> void* { return static_cast<void*>(dynamic_cast<T*>(c)); };
    return TypeBuilder<T>(add(std::move(t)));
  }

  const ComponentType* find(std::string_view name) const;
  const ComponentType* find(std::type_index type) const;
  // The registered type of a component (its most derived class), or null.
  const ComponentType* typeOf(const Component& c) const;
  std::vector<const ComponentType*> types() const;

  // One message for each registered type whose base class is not registered, naming both.
  std::vector<std::string> missingBases() const;
  // Throws std::logic_error with those messages, when there are any: called once every type of
  // a start-up is registered, so that a forgotten base stops the program at once.
  void requireBases() const;

  // Reads one field of a component; false (and an error in ctx) when the field is unknown.
  bool readField(Component& c, const ComponentType& type, std::string_view field, const Json& value,
                 FieldContext& ctx) const;
  // A field's current value as JSON; null json and false when unknown.
  bool writeField(const Component& c, std::string_view field, Json& out) const;
  // Lets go of every reference the component holds through its registered fields.
  void clearReferences(Component& c) const;

 private:
  ComponentType& add(std::unique_ptr<ComponentType> t);
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
  // Every type that names a base class, by that class: linked again when it is registered.
  std::unordered_multimap<std::type_index, ComponentType*> derived_;
  std::vector<std::unique_ptr<ComponentType>> replaced_;  // earlier entries of re-registered names
};

}  // namespace qp
