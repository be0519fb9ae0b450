#pragma once
// Key codes by the names scenarios write them with ("Escape", "LeftArrow").
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/Input.h"

namespace qp {

std::optional<KeyCode> keyFromName(std::string_view name);
// Every name, for messages.
std::string keyNames();

}  // namespace qp
