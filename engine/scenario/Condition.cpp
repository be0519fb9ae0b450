#include "engine/scenario/Condition.h"

#include <cmath>
#include <vector>

namespace qp {

namespace {

struct OpName {
  CompareOp op;
  std::string_view text;
};
constexpr OpName kOps[] = {{CompareOp::Equal, "=="},     {CompareOp::NotEqual, "!="},
                           {CompareOp::Less, "<"},       {CompareOp::LessEqual, "<="},
                           {CompareOp::Greater, ">"},    {CompareOp::GreaterEqual, ">="}};

double toleranceFor(const Json& a, const Json& b, std::optional<double> tolerance) {
  if (tolerance) return *tolerance;
  return a.is_number_integer() && b.is_number_integer() ? 0.0 : kDefaultTolerance;
}

// Equality part by part, numbers within the tolerance.
bool sameValue(const Json& a, const Json& b, std::optional<double> tolerance) {
  if (a.is_number() && b.is_number())
    return std::fabs(a.get<double>() - b.get<double>()) <= toleranceFor(a, b, tolerance);
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!sameValue(a[i], b[i], tolerance)) return false;
    return true;
  }
  if (a.is_object() && b.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it)
      if (!b.contains(it.key()) || !sameValue(it.value(), b[it.key()], tolerance)) return false;
    return true;
  }
  return a == b;
}

std::string kindOf(const Json& v) {
  if (v.is_string()) return "a text";
  if (v.is_boolean()) return "true or false";
  if (v.is_null()) return "null";
  if (v.is_array()) return "a list";
  if (v.is_object()) return "a record";
  return "a number";
}

}  // namespace

std::string_view opText(CompareOp op) {
  for (const auto& o : kOps)
    if (o.op == op) return o.text;
  return "?";
}

std::optional<CompareOp> opFromText(std::string_view text) {
  for (const auto& o : kOps)
    if (o.text == text) return o.op;
  return std::nullopt;
}

const std::vector<std::string>& opTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    for (const auto& o : kOps) t.emplace_back(o.text);
    return t;
  }();
  return texts;
}

Verdict compareValues(const Json& actual, CompareOp op, const Json& expected, std::optional<double> tolerance,
                      std::string& why) {
  if (op == CompareOp::Equal) return sameValue(actual, expected, tolerance) ? Verdict::Holds : Verdict::Fails;
  if (op == CompareOp::NotEqual) return sameValue(actual, expected, tolerance) ? Verdict::Fails : Verdict::Holds;
  if (!actual.is_number() || !expected.is_number()) {
    why = "the value is " + kindOf(actual) + " (" + describeValue(actual) + "); " + std::string(opText(op)) +
          " compares numbers only";
    return Verdict::CannotCompare;
  }
  const double a = actual.get<double>(), b = expected.get<double>();
  const double tol = toleranceFor(actual, expected, tolerance);
  const bool equal = std::fabs(a - b) <= tol;
  bool holds = false;
  switch (op) {
    case CompareOp::Less: holds = a < b && !equal; break;
    case CompareOp::LessEqual: holds = a < b || equal; break;
    case CompareOp::Greater: holds = a > b && !equal; break;
    case CompareOp::GreaterEqual: holds = a > b || equal; break;
    default: break;
  }
  return holds ? Verdict::Holds : Verdict::Fails;
}

std::string Condition::text() const {
  std::string s = probe.text + " " + std::string(opText(op)) + " " + describeValue(expected);
  if (tolerance) s += " (tolerance " + describeValue(Json(*tolerance)) + ")";
  return s;
}

}  // namespace qp
