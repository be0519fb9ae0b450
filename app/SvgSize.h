#pragma once
// The natural size of an SVG picture read from its text, without drawing it: the root element's
// width and height (px, or pt, pc, mm, cm, in at 96 dots per inch, as the picture library reads
// them), or its viewBox where a length is missing or given in percent or font units. The
// texture cache needs the size only to know what to rasterise; drawing the picture at its
// natural size just to learn it cost a second rasterisation of every picture.
#include <optional>
#include <string>
#include <string_view>

namespace qp::app {

struct SvgSize {
  float width = 0, height = 0;
};

// The size, or nullopt with `error` saying what is missing or wrong ("no <svg> element",
// "width \"abc\" is not a length", ...).
std::optional<SvgSize> readSvgSize(std::string_view svg, std::string& error);

}  // namespace qp::app
