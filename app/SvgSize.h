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
  // What the picture shows, in its own units: its viewBox, or 0 0 width height without one.
  float viewX = 0, viewY = 0, viewW = 0, viewH = 0;
  // Where the root element's opening tag is in the text: from its '<' to just past its '>'.
  std::size_t tagBegin = 0, tagEnd = 0;
};

// The size, or nullopt with `error` saying what is missing or wrong ("no <svg> element",
// "width \"abc\" is not a length", ...).
std::optional<SvgSize> readSvgSize(std::string_view svg, std::string& error);

// The same picture cut to rows [top, top + rows) of it drawn `w` by `h` pixels: its root element
// says a size of w by `rows` and a viewBox of only that band, so the picture library draws just
// those rows. Bands drawn on several threads and stacked make the whole raster.
std::string svgBand(std::string_view svg, const SvgSize& size, int w, int h, int top, int rows);

}  // namespace qp::app
