#pragma once
// The one registry of component types and their editable fields. Loading, the content checker
// and the scenario probes all read it, so a field is declared exactly once:
//
//   reg.component<Door, InteractionElement>("Door")
//       .field("brotherDoor", &Door::brotherDoor)
//       .field("spawnZone", &Door::spawnZone);
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/FieldTraits.h"
#include "engine/scene/Methods.h"

namespace qp {

struct ComponentType {
  std::string name;
  const ComponentType* base = nullptr;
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
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& t) : t_(t) {}
  template <class M, class U>
  TypeBuilder& field(std::string name, M U::*member) {
    static_assert(std::is_base_of_v<U, T>);
    t_.fields.push_back(makeFieldInfo<T, M, U>(std::move(name), member));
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

  // Registers T (deriving from Base, registered before it unless it is Component itself).
  template <class T, class Base = Component>
  TypeBuilder<T> component(std::string name) {
    static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<Base, T>);
    auto t = std::make_unique<ComponentType>();
    t->name = name;
    t->type = typeid(T);
    if constexpr (!std::is_same_v<Base, Component>) t->base = find(std::type_index(typeid(Base)));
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
  std::vector<std::unique_ptr<ComponentType>> replaced_;  // earlier entries of re-registered names
};

}  // namespace qp
