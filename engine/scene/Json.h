#pragma once
#include <nlohmann/json.hpp>

namespace qp {
// Scene files, probes and the preference store all speak JSON; keys keep their written order.
using Json = nlohmann::ordered_json;
}  // namespace qp
