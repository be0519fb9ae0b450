#include "engine/appsupport/ProgramName.h"

#include <utility>

namespace qp {

namespace {
const char* const kUnnamed = "game";

std::string& storedName() {
  static std::string name = kUnnamed;
  return name;
}
}  // namespace

const std::string& programName() { return storedName(); }

void setProgramName(std::string name) { storedName() = name.empty() ? kUnnamed : std::move(name); }

}  // namespace qp
