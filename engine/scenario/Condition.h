#pragma once
// Conditions of "until" and "expect": a probe compared with a value written in the scenario.
//
// Numbers compare with a tolerance: == holds within it, != outside it, < and > need the
// difference to exceed it, <= and >= accept it. The tolerance is the step's own "tolerance",
// else kDefaultTolerance when either side is a fraction, else 0 (whole numbers compare exactly).
// Lists and records compare part by part with == and !=; text, true/false and null compare
// exactly with == and != only.
#include <optional>
#include <string>
#include <string_view>

#include "engine/scenario/Probe.h"
#include "engine/scene/Json.h"

namespace qp {

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

constexpr double kDefaultTolerance = 1e-4;

std::string_view opText(CompareOp op);
std::optional<CompareOp> opFromText(std::string_view text);
// The operators in the order they are listed in messages.
const std::vector<std::string>& opTexts();

enum class Verdict { Holds, Fails, CannotCompare };

// Compares `actual` with `expected`; CannotCompare with `why` set when the operator does not
// apply to the values (a text with <).
Verdict compareValues(const Json& actual, CompareOp op, const Json& expected, std::optional<double> tolerance,
                      std::string& why);

struct Condition {
  ProbePath probe;
  CompareOp op = CompareOp::Equal;
  Json expected;
  std::optional<double> tolerance;

  // "Room/Walker#DemoWalker.presses == 2"
  std::string text() const;
};

}  // namespace qp
