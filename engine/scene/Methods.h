#pragma once
// Operations of a component that a scene can bind to a control (a button's click, a toggle's
// value change). Each takes nothing or one value: a whole number, a number, a bool or a string.
#include <functional>
#include <string>

#include "engine/scene/FieldTraits.h"
#include "engine/scene/Json.h"

namespace qp {

enum class ArgKind { None, Int, Float, Bool, String };

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(void* owner, const Json& arg)> call;
};

const char* argKindName(ArgKind k);
// Whether a JSON value can be passed as an argument of this kind.
bool argMatches(ArgKind k, const Json& v);
// Whether every value of kind `given` can be passed as an argument of kind `k` (a whole number
// where a number is taken, as argMatches allows it).
bool argAccepts(ArgKind k, ArgKind given);

template <class A>
struct MethodArg;
template <>
struct MethodArg<int> {
  static constexpr ArgKind kind = ArgKind::Int;
  static int from(const Json& v) { return v.is_number() ? v.get<int>() : 0; }
};
template <>
struct MethodArg<float> {
  static constexpr ArgKind kind = ArgKind::Float;
  static float from(const Json& v) { return v.is_number() ? v.get<float>() : 0.0f; }
};
template <>
struct MethodArg<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  static bool from(const Json& v) { return v.is_boolean() ? v.get<bool>() : false; }
};
template <>
struct MethodArg<std::string> {
  static constexpr ArgKind kind = ArgKind::String;
  static std::string from(const Json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }
};

// The kind of a C++ argument type; void for none.
template <class A>
constexpr ArgKind argKindOf = MethodArg<std::remove_cvref_t<A>>::kind;
template <>
inline constexpr ArgKind argKindOf<void> = ArgKind::None;

template <class T, class U>
MethodInfo makeMethodInfo(std::string name, void (U::*m)()) {
  return {std::move(name), ArgKind::None, [m](void* owner, const Json&) { (static_cast<T*>(owner)->*m)(); }};
}

template <class T, class U, class A>
MethodInfo makeMethodInfo(std::string name, void (U::*m)(A)) {
  using Plain = std::remove_cvref_t<A>;
  return {std::move(name), MethodArg<Plain>::kind,
          [m](void* owner, const Json& v) { (static_cast<T*>(owner)->*m)(MethodArg<Plain>::from(v)); }};
}

}  // namespace qp
