#pragma once
// How each kind of member is read from a scene file, written for probes, and how the
// references it holds are let go. One trait per kind of member; the registry uses them for
// loading, the content checker and the scenario probes alike.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldContext.h"
#include "engine/scene/Json.h"
#include "engine/scene/JsonText.h"

namespace qp {

// One editable field, with its type erased: `owner` points at the declaring class or record.
// What kind of content file a text field names, for the content checker to look for.
enum class ContentFile { None, Picture, Sound, AnimatorController };

struct FieldInfo {
  std::string name;
  std::string typeName;
  ContentFile names = ContentFile::None;  // a path relative to the content folder, when not None
  std::function<void(void* owner, const Json& value, FieldContext& ctx)> read;
  std::function<Json(const void* owner)> write;
  std::function<void(void* owner)> clearRefs;  // empty when the field holds no reference
};

template <class M, class = void>
struct FieldTraits;  // a member kind with no trait cannot be registered: add one below

std::string describeJson(const Json& v);  // short text of a value for messages

// A JSON number the member type holds without turning it into an infinity.
template <class F>
bool fitsFloat(const Json& v) {
  return v.is_number() && std::fabs(v.get<double>()) <= static_cast<double>(std::numeric_limits<F>::max());
}

template <>
struct FieldTraits<bool> {
  static std::string typeName() { return "bool"; }
  static void read(bool& m, const Json& v, FieldContext& ctx) {
    if (v.is_boolean()) m = v.get<bool>();
    else ctx.error("expected true or false, found " + describeJson(v));
  }
  static Json write(const bool& m) { return m; }
};

template <>
struct FieldTraits<int> {
  static std::string typeName() { return "int"; }
  static void read(int& m, const Json& v, FieldContext& ctx) {
    // Unsigned values are checked as unsigned: one past the signed range would wrap to a small one.
    bool fits = v.is_number_unsigned() ? v.get<unsigned long long>() <= INT32_MAX
                                       : v.is_number_integer() && v.get<long long>() >= INT32_MIN &&
                                             v.get<long long>() <= INT32_MAX;
    if (fits) m = v.get<int>();
    else ctx.error("expected a whole number, found " + describeJson(v));
  }
  static Json write(const int& m) { return m; }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static std::string typeName() { return "float"; }
  static void read(F& m, const Json& v, FieldContext& ctx) {
    if (!v.is_number()) ctx.error("expected a number, found " + describeJson(v));
    else if (!fitsFloat<F>(v)) ctx.error(describeJson(v) + " is beyond the range of a float");
    else m = v.get<F>();
  }
  static Json write(const F& m) { return m; }
};

template <>
struct FieldTraits<std::string> {
  static std::string typeName() { return "string"; }
  static void read(std::string& m, const Json& v, FieldContext& ctx) {
    if (v.is_string()) m = v.get<std::string>();
    else ctx.error("expected a string, found " + describeJson(v));
  }
  static Json write(const std::string& m) { return m; }
};

template <>
struct FieldTraits<Vec2> {
  static std::string typeName() { return "vec2"; }
  static void read(Vec2& m, const Json& v, FieldContext& ctx) {
    if (v.is_array() && v.size() == 2 && fitsFloat<float>(v[0]) && fitsFloat<float>(v[1])) m = {v[0].get<float>(), v[1].get<float>()};
    else ctx.error("expected [x, y] (numbers within the range of a float), found " + describeJson(v));
  }
  static Json write(const Vec2& m) { return Json::array({m.x, m.y}); }
};

template <>
struct FieldTraits<Vec3> {
  static std::string typeName() { return "vec3"; }
  static void read(Vec3& m, const Json& v, FieldContext& ctx) {
    if (v.is_array() && v.size() == 3 && fitsFloat<float>(v[0]) && fitsFloat<float>(v[1]) && fitsFloat<float>(v[2]))
      m = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    else ctx.error("expected [x, y, z] (numbers within the range of a float), found " + describeJson(v));
  }
  static Json write(const Vec3& m) { return Json::array({m.x, m.y, m.z}); }
};

// A reference to an object, by path.
template <>
struct FieldTraits<Ref<SceneObject>> {
  static std::string typeName() { return "object reference"; }
  static void read(Ref<SceneObject>& m, const Json& v, FieldContext& ctx) {
    if (v.is_null()) {
      m.reset();
      return;
    }
    if (!v.is_string()) {
      ctx.error("expected an object path or null, found " + describeJson(v));
      return;
    }
    SceneObject* o = ctx.resolveObject(v.get<std::string>());
    if (!o) ctx.error("no object at path " + quotedShort(v.get<std::string>()));
    m = Ref<SceneObject>(o);
  }
  static Json write(const Ref<SceneObject>& m) { return m.alive() ? Json(m->path()) : Json(nullptr); }
  static void clear(Ref<SceneObject>& m) { m.reset(); }
};

// A reference to a component: the path of its object; the first component of the type there.
template <class C>
struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static std::string typeName() { return "component reference"; }
  static void read(Ref<C>& m, const Json& v, FieldContext& ctx) {
    Ref<SceneObject> o;
    FieldTraits<Ref<SceneObject>>::read(o, v, ctx);
    m.reset();
    if (!o) return;
    C* c = o->getComponent<C>();
    if (!c) ctx.error("the object at " + quotedShort(v.get<std::string>()) + " has no component of the field's type");
    m = Ref<C>(c);
  }
  static Json write(const Ref<C>& m) {
    return m.alive() && m->object() ? Json(m->object()->path()) : Json(nullptr);
  }
  static void clear(Ref<C>& m) { m.reset(); }
};

// Detection of a trait's optional clear().
template <class M, class = void>
struct HoldsRefs : std::false_type {};
template <class M>
struct HoldsRefs<M, std::void_t<decltype(FieldTraits<M>::clear(std::declval<M&>()))>> : std::true_type {};

template <class X>
struct FieldTraits<std::vector<X>> {
  static std::string typeName() { return "list of " + FieldTraits<X>::typeName(); }
  static void read(std::vector<X>& m, const Json& v, FieldContext& ctx) {
    if (!v.is_array()) {
      ctx.error("expected a list, found " + describeJson(v));
      return;
    }
    m.clear();
    m.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      FieldScope scope(ctx, "[" + std::to_string(i) + "]");
      FieldTraits<X>::read(m[i], v[i], ctx);
    }
  }
  static Json write(const std::vector<X>& m) {
    Json a = Json::array();
    for (const auto& x : m) a.push_back(FieldTraits<X>::write(x));
    return a;
  }
  static void clear(std::vector<X>& m)
    requires HoldsRefs<X>::value
  {
    for (auto& x : m) FieldTraits<X>::clear(x);
  }
};

// Enums read as whole numbers, or as names when EnumNames<E> lists them in value order.
template <class E>
struct EnumNames {
  static const std::vector<std::string>* names() { return nullptr; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string typeName() { return "enum"; }
  static void read(E& m, const Json& v, FieldContext& ctx) {
    const auto* names = EnumNames<E>::names();
    // With names, a number must be the value of one of them.
    // Compared as written: an unsigned 4294967297 is not the 1 an int would make of it.
    const bool inInt = v.is_number_integer() && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    if (inInt && (!names || (v.get<long long>() >= 0 && v.get<long long>() < static_cast<long long>(names->size())))) {
      m = static_cast<E>(v.get<int>());
      return;
    }
    if (v.is_string() && names) {
      for (std::size_t i = 0; i < names->size(); ++i)
        if ((*names)[i] == v.get<std::string>()) {
          m = static_cast<E>(i);
          return;
        }
    }
    std::string known;
    if (names)
      for (const auto& n : *names) known += (known.empty() ? "" : ", ") + n;
    ctx.error("expected " + (known.empty() ? std::string("a whole number") : "one of " + known) + ", found " +
              describeJson(v));
  }
  static Json write(const E& m) {
    const auto* names = EnumNames<E>::names();
    auto i = static_cast<std::size_t>(m);
    if (names && i < names->size()) return (*names)[i];
    return static_cast<int>(m);
  }
};

// ---- records: plain structs inside components (a step of a level script) ----
//
// A record lists its fields in `static void describe(FieldList<Record>&)`. A record that extends
// another takes the base's fields with `base<Base>()` and adds its own; members of the base may
// also be listed one by one (`&Derived::baseMember` is a member of the base):
//
//   struct Wait { double seconds = 0; static void describe(FieldList<Wait>& l) { l.add("seconds", &Wait::seconds); } };
//   struct WaitAndSay : Wait {
//     std::string say;
//     static void describe(FieldList<WaitAndSay>& l) { l.base<Wait>().add("say", &WaitAndSay::say); }
//   };

template <class T>
class FieldList {
 public:
  // A member of T or of one of its bases; a member of any other class does not compile.
  template <class M, class U>
    requires std::is_base_of_v<U, T>
  FieldList& add(std::string name, M U::*member);
  // Every field of the base record B, as B::describe lists them.
  template <class B>
    requires std::is_base_of_v<B, T> && (!std::is_same_v<B, T>)
  FieldList& base();
  const std::vector<FieldInfo>& fields() const { return fields_; }
  const FieldInfo* find(std::string_view name) const {
    for (const auto& f : fields_)
      if (f.name == name) return &f;
    return nullptr;
  }

 private:
  std::vector<FieldInfo> fields_;
};

template <class T>
concept DescribedRecord = requires(FieldList<T>& l) { T::describe(l); };

template <DescribedRecord T>
struct FieldTraits<T> {
  static const FieldList<T>& list() {
    static const FieldList<T> l = [] {
      FieldList<T> f;
      T::describe(f);
      return f;
    }();
    return l;
  }
  static std::string typeName() { return "record"; }
  static std::string fieldNames() {
    std::string names;
    for (const auto& f : list().fields()) names += (names.empty() ? "" : ", ") + f.name;
    return names.empty() ? "no fields" : names;
  }
  static void read(T& m, const Json& v, FieldContext& ctx) {
    if (!v.is_object()) {
      ctx.error("expected an object of fields, found " + describeJson(v));
      return;
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
      FieldScope scope(ctx, it.key());
      if (const FieldInfo* f = list().find(it.key())) f->read(&m, it.value(), ctx);
      else ctx.error("unknown field (the record has: " + fieldNames() + ")");
    }
  }
  static Json write(const T& m) {
    Json o = Json::object();
    for (const auto& f : list().fields()) o[f.name] = f.write(&m);
    return o;
  }
  static void clear(T& m) {
    for (const auto& f : list().fields())
      if (f.clearRefs) f.clearRefs(&m);
  }
};

// T is the class the owner pointer points at; the member may be declared in a base U of it.
template <class T, class M, class U = T>
FieldInfo makeFieldInfo(std::string name, M U::*member) {
  FieldInfo f;
  f.name = std::move(name);
  f.typeName = FieldTraits<M>::typeName();
  f.read = [member](void* owner, const Json& v, FieldContext& ctx) {
    FieldTraits<M>::read(static_cast<T*>(owner)->*member, v, ctx);
  };
  f.write = [member](const void* owner) { return FieldTraits<M>::write(static_cast<const T*>(owner)->*member); };
  if constexpr (HoldsRefs<M>::value)
    f.clearRefs = [member](void* owner) { FieldTraits<M>::clear(static_cast<T*>(owner)->*member); };
  return f;
}

template <class T>
template <class M, class U>
  requires std::is_base_of_v<U, T>
FieldList<T>& FieldList<T>::add(std::string name, M U::*member) {
  fields_.push_back(makeFieldInfo<T, M, U>(std::move(name), member));
  return *this;
}

template <class T>
template <class B>
  requires std::is_base_of_v<B, T> && (!std::is_same_v<B, T>)
FieldList<T>& FieldList<T>::base() {
  // The base's fields take a pointer to a B: each is wrapped to turn the T it is given into one.
  for (const FieldInfo& f : FieldTraits<B>::list().fields()) {
    FieldInfo g = f;
    g.read = [read = f.read](void* owner, const Json& v, FieldContext& ctx) {
      read(static_cast<B*>(static_cast<T*>(owner)), v, ctx);
    };
    g.write = [write = f.write](const void* owner) {
      return write(static_cast<const B*>(static_cast<const T*>(owner)));
    };
    if (f.clearRefs)
      g.clearRefs = [clear = f.clearRefs](void* owner) { clear(static_cast<B*>(static_cast<T*>(owner))); };
    fields_.push_back(std::move(g));
  }
  return *this;
}

}  // namespace qp
