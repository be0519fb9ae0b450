/*
 * Holds a colour as four floats and converts it from and to JSON. Reading takes an array or a hex
 * string and reports anything else to the field context, leaving the target untouched; writing
 * produces the array form.
 */
#pragma once
// Colours of interface graphics, with the scene-file form "#RRGGBB", "#RRGGBBAA" or [r, g, b, a].
#include <cstdio>
#include <string>

#include "engine/scene/FieldTraits.h"

namespace qp {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

template <>
struct FieldTraits<Color> {
  static std::string typeName() { return "colour"; }
  static void read(Color& m, const Json& v, FieldContext& ctx) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
      // Every element is checked before the assignment, so a bad one cannot leave a half-read
      // colour.
      for (const auto& x : v)
        if (!fitsFloat<float>(x)) return ctx.error("expected [r, g, b] or [r, g, b, a] numbers 0..1, found " + describeJson(v));
      m = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
      return;
    }
    if (v.is_string()) {
      const std::string s = v.get<std::string>();
      unsigned r = 0, g = 0, b = 0, a = 255;
      // The length picks the form, since sscanf alone would ignore trailing characters. "#FF8000"
      // reads as 255, 128, 0 with alpha left at 255, giving about (1, 0.5, 0, 1).
      bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
                (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
      if (ok) {
        m = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
      }
    }
    ctx.error("expected \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], found " + describeJson(v));
  }
  static Json write(const Color& m) { return Json::array({m.r, m.g, m.b, m.a}); }
};

}  // namespace qp
