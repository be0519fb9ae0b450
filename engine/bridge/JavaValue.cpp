/*
 * Reads a JavaValue as one exact kind: a reader tests the variant and hands a mismatch to
 * wrongKind, which throws with describe()'s text. Nothing is converted, so asBool on the int 1
 * fails with "expected a boolean from the Java side, got 1".
 */
#include "engine/bridge/JavaValue.h"

namespace qp::bridge {

namespace {
[[noreturn]] void wrongKind(const char* wanted, const JavaValue& v) {
  throw BridgeError(std::string("expected ") + wanted + " from the Java side, got " + v.describe());
}
}  // namespace

bool JavaValue::asBool() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  wrongKind("a boolean", *this);
}

int JavaValue::asInt() const {
  if (auto* i = std::get_if<int>(&v_)) return *i;
  wrongKind("an int", *this);
}

const std::string& JavaValue::asString() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  wrongKind("a string", *this);
}

JavaObject JavaValue::asObject() const {
  if (isNull()) return {};
  if (auto* o = std::get_if<JavaObject>(&v_)) return *o;
  wrongKind("an object", *this);
}

std::string JavaValue::describe() const {
  if (isNull()) return "null";
  if (auto* b = std::get_if<bool>(&v_)) return *b ? "true" : "false";
  if (auto* i = std::get_if<int>(&v_)) return std::to_string(*i);
  if (auto* s = std::get_if<std::string>(&v_)) return "\"" + *s + "\"";
  // Null, boolean, int and string have returned above, so the variant holds an object here.
  return "<object of class " + std::get<JavaObject>(v_).className() + ">";
}

}  // namespace qp::bridge
