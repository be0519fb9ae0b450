#include "engine/scenario/KeyNames.h"

namespace qp {

namespace {
struct KeyName {
  std::string_view name;
  KeyCode key;
};
// Follows the KeyCode enumeration of engine/input/Input.h; a key added there is added here.
constexpr KeyName kKeys[] = {
    {"Escape", KeyCode::Escape},         {"Space", KeyCode::Space},         {"Return", KeyCode::Return},
    {"Backspace", KeyCode::Backspace},   {"A", KeyCode::A},                 {"D", KeyCode::D},
    {"E", KeyCode::E},                   {"S", KeyCode::S},                 {"W", KeyCode::W},
    {"LeftArrow", KeyCode::LeftArrow},   {"RightArrow", KeyCode::RightArrow}, {"UpArrow", KeyCode::UpArrow},
    {"DownArrow", KeyCode::DownArrow},   {"F11", KeyCode::F11},             {"F12", KeyCode::F12},
};
}  // namespace

std::optional<KeyCode> keyFromName(std::string_view name) {
  for (const auto& k : kKeys)
    if (k.name == name) return k.key;
  return std::nullopt;
}

std::string keyNames() {
  std::string s;
  for (const auto& k : kKeys) s += (s.empty() ? "" : ", ") + std::string(k.name);
  return s;
}

}  // namespace qp
