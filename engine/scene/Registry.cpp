#include "engine/scene/Registry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "engine/core/World.h"

namespace qp {

std::string className(std::type_index type) {
  int status = 0;
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && readable ? readable : type.name();
  std::free(readable);
  return out;
}

std::string describeJson(const Json& v) { return shortened(v.dump()); }

void FieldContext::error(const std::string& message) {
  // The parts come from the file: each is cut short, so a huge name cannot flood the message.
  std::string where = file;
  const std::string path = object ? object->path() : objectPath;
  if (!path.empty()) where += (where.empty() ? "" : ": ") + std::string("object ") + quotedShort(path, 300);
  if (!component.empty()) where += ", component " + quotedShort(component);
  if (!fieldPath.empty()) {
    std::string f;
    for (const auto& p : fieldPath) f += (f.empty() || p.front() == '[') ? p : "." + p;
    where += ", field " + quotedShort(f, 200);
  }
  errors_.push_back(where + ": " + message);
}

const FieldInfo* ComponentType::findField(std::string_view field, const ComponentType** declaredIn) const {
  for (const ComponentType* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (f.name == field) {
        if (declaredIn) *declaredIn = t;
        return &f;
      }
  return nullptr;
}

std::vector<std::pair<const FieldInfo*, const ComponentType*>> ComponentType::allFields() const {
  std::vector<const ComponentType*> chain;
  for (const ComponentType* t = this; t; t = t->base) chain.insert(chain.begin(), t);
  std::vector<std::pair<const FieldInfo*, const ComponentType*>> out;
  for (const ComponentType* t : chain)
    for (const auto& f : t->fields) out.emplace_back(&f, t);
  return out;
}

const MethodInfo* ComponentType::findMethod(std::string_view method, const ComponentType** declaredIn) const {
  for (const ComponentType* t = this; t; t = t->base)
    for (const auto& m : t->methods)
      if (m.name == method) {
        if (declaredIn) *declaredIn = t;
        return &m;
      }
  return nullptr;
}

const char* argKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "nothing";
    case ArgKind::Int: return "a whole number";
    case ArgKind::Float: return "a number";
    case ArgKind::Bool: return "true or false";
    case ArgKind::String: return "a string";
  }
  return "?";
}

bool argMatches(ArgKind k, const Json& v) {
  switch (k) {
    case ArgKind::None: return v.is_null();
    case ArgKind::Int:  // compared as written: 4294967297 is not the 1 an int would make of it
      return v.is_number_integer() && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    case ArgKind::Float: return fitsFloat<float>(v);
    case ArgKind::Bool: return v.is_boolean();
    case ArgKind::String: return v.is_string();
  }
  return false;
}

std::optional<std::type_index> ComponentType::missingBase() const {
  const ComponentType* last = this;
  while (last->base) last = last->base;
  if (last->baseClass == typeid(Component)) return std::nullopt;
  return last->baseClass;
}

bool argAccepts(ArgKind k, ArgKind given) {
  return k == ArgKind::None || k == given || (k == ArgKind::Float && given == ArgKind::Int);
}

bool ComponentType::isA(const ComponentType* other) const {
  for (const ComponentType* t = this; t; t = t->base)
    if (t == other) return true;
  return false;
}

Registry& Registry::global() {
  static Registry& r = [] () -> Registry& {
    static Registry made;
    // A destroyed component lets go of the references it holds through its registered fields.
    World::setComponentReleaseHook([](Component& c) { made.clearReferences(c); });
    return made;
  }();
  return r;
}

ComponentType& Registry::add(std::unique_ptr<ComponentType> t) {
  ComponentType& ref = *t;
  byType_[t->type] = t.get();
  // A base is the latest registration of the base class, whether it came before or after:
  // link this type to its base if that is known, and every type waiting for this class to it.
  if (ref.baseClass != typeid(Component)) {
    ref.base = find(ref.baseClass);
    derived_.emplace(ref.baseClass, &ref);
  }
  auto [from, to] = derived_.equal_range(ref.type);
  for (auto it = from; it != to; ++it) it->second->base = &ref;
  // Registering a name again replaces what the name finds. The earlier entry stays alive:
  // components of its class (found by their class when another class took the name) still
  // need it to let go of their references, and its base stays linked like any other.
  auto& slot = byName_[t->name];
  if (slot) replaced_.push_back(std::move(slot));
  slot = std::move(t);
  return ref;
}

const ComponentType* Registry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* Registry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const ComponentType* Registry::typeOf(const Component& c) const { return find(std::type_index(typeid(c))); }

std::vector<const ComponentType*> Registry::types() const {
  std::vector<const ComponentType*> out;
  for (const auto& [name, t] : byName_) out.push_back(t.get());
  return out;
}

std::vector<std::string> Registry::missingBases() const {
  std::vector<std::string> out;
  for (const ComponentType* t : types())
    if (!t->base && t->baseClass != typeid(Component))  // the end of the chain that breaks it
      out.push_back("component type \"" + t->name + "\" (" + className(t->type) + ") derives from " +
                    className(t->baseClass) + ", which is not registered: register it too, or its fields are lost");
  return out;
}

void Registry::requireBases() const {
  std::string message;
  for (const auto& m : missingBases()) message += (message.empty() ? "" : "\n") + m;
  if (!message.empty()) throw std::logic_error(message);
}

bool Registry::readField(Component& c, const ComponentType& type, std::string_view field, const Json& value,
                         FieldContext& ctx) const {
  FieldScope scope(ctx, std::string(field));
  const ComponentType* owner = nullptr;
  const FieldInfo* f = type.findField(field, &owner);
  if (!f) {
    ctx.error("unknown field of " + type.name);
    return false;
  }
  f->read(owner->cast(&c), value, ctx);
  return true;
}

bool Registry::writeField(const Component& c, std::string_view field, Json& out) const {
  const ComponentType* t = typeOf(c);
  const ComponentType* owner = nullptr;
  const FieldInfo* f = t ? t->findField(field, &owner) : nullptr;
  if (!f) {
    out = nullptr;
    return false;
  }
  out = f->write(owner->cast(const_cast<Component*>(&c)));
  return true;
}

void Registry::clearReferences(Component& c) const {
  const ComponentType* t = typeOf(c);
  for (; t; t = t->base)
    for (const auto& f : t->fields)
      if (f.clearRefs) f.clearRefs(t->cast(&c));
}

}  // namespace qp
