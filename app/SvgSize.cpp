/*
 * Finds the root tag of an SVG text, reads its attributes, and works out from them the size in
 * pixels and the area shown, without looking at anything past that tag. readSvgSize also records
 * where the tag begins and ends. svgBand later uses those two positions to put a new root tag in
 * its place and copies the rest of the text unchanged, so it must be given the same text its
 * SvgSize was read from.
 */
#include "app/SvgSize.h"

#include <cctype>
#include <cstdio>
#include <charconv>
#include <cstdlib>
#include <map>

namespace qp::app {

namespace {

constexpr float kDpi = 96;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The position just past the opening "<svg" of the root element, skipping the XML prolog,
// comments, processing instructions and a doctype; npos when there is none.
std::size_t findSvgStart(std::string_view s) {
  std::size_t at = 0;
  while ((at = s.find('<', at)) != std::string_view::npos) {
    std::string_view rest = s.substr(at);
    if (rest.starts_with("<!--")) {
      // A comment is skipped whole, since it may hold a "<svg" of its own that must not be taken
      // for the root.
      std::size_t end = s.find("-->", at + 4);
      if (end == std::string_view::npos) return std::string_view::npos;
      at = end + 3;
    } else if (rest.starts_with("<svg") && rest.size() > 4 && (isSpace(rest[4]) || rest[4] == '>' || rest[4] == '/')) {
      return at + 4;
    } else if (rest.starts_with("<?") || rest.starts_with("<!")) {
      // Only these two characters are stepped over: the next search for '<' passes the rest, and
      // declarations inside a doctype come through here in their turn.
      at += 2;
    } else {
      return std::string_view::npos;  // another element comes first: not an SVG picture
    }
  }
  return std::string_view::npos;
}

// The attributes of the tag starting at `at` (after its name), up to its closing '>'.
bool readAttributes(std::string_view s, std::size_t at, std::map<std::string, std::string, std::less<>>& out,
                    std::size_t& tagEnd, std::string& error) {
  while (at < s.size()) {
    while (at < s.size() && isSpace(s[at])) ++at;
    if (at >= s.size()) break;
    // A '/' begins a self-closing end, so tagEnd still lands just past the '>'.
    if (s[at] == '>' || s[at] == '/') {
      const std::size_t close = s.find('>', at);
      if (close == std::string_view::npos) break;
      tagEnd = close + 1;
      return true;
    }
    std::size_t nameStart = at;
    while (at < s.size() && !isSpace(s[at]) && s[at] != '=' && s[at] != '>') ++at;
    std::string name(s.substr(nameStart, at - nameStart));
    while (at < s.size() && isSpace(s[at])) ++at;
    if (at >= s.size() || s[at] != '=') {
      error = "the <svg> element's attribute \"" + name + "\" has no value";
      return false;
    }
    ++at;
    while (at < s.size() && isSpace(s[at])) ++at;
    if (at >= s.size() || (s[at] != '"' && s[at] != '\'')) {
      error = "the <svg> element's attribute \"" + name + "\" has an unquoted value";
      return false;
    }
    const char quote = s[at++];
    // Only the matching quote ends a value, so a '>' or the other kind of quote may stand inside
    // it.
    std::size_t end = s.find(quote, at);
    if (end == std::string_view::npos) break;
    // The first value wins when a name is repeated. Entities are left undecoded, so svgBand can
    // write them back as they were.
    out.emplace(std::move(name), std::string(s.substr(at, end - at)));
    at = end + 1;
  }
  error = "the <svg> element is not closed";
  return false;
}

std::string_view trimmed(std::string_view v) {
  while (!v.empty() && isSpace(v.front())) v.remove_prefix(1);
  while (!v.empty() && isSpace(v.back())) v.remove_suffix(1);
  return v;
}

// A number at the start of `v`; advances past it.
bool takeNumber(std::string_view& v, float& out) {
  v = trimmed(v);
  // from_chars refuses a leading '+'.
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  // Parsing stops where the number can't go on: "2em" gives 2 and leaves "em", because an 'e' with
  // no digits after it is no exponent. A number out of float's range is refused.
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  if (ec != std::errc()) return false;
  v.remove_prefix(static_cast<std::size_t>(end - v.data()));
  return true;
}

enum class Length { Absolute, Relative, Bad };

// A length in pixels; Relative for percent and font units, which need the viewBox instead.
Length parseLength(std::string_view text, float& px) {
  std::string_view v = text;
  float n = 0;
  if (!takeNumber(v, n)) return Length::Bad;
  const std::string_view unit = trimmed(v);
  // With 96 pixels to the inch, 72pt, 6pc, 25.4mm and 1in all come to 96. A bare number is already
  // in pixels.
  if (unit.empty() || unit == "px") px = n;
  else if (unit == "pt") px = n / 72 * kDpi;
  else if (unit == "pc") px = n / 6 * kDpi;
  else if (unit == "mm") px = n / 25.4f * kDpi;
  else if (unit == "cm") px = n / 2.54f * kDpi;
  else if (unit == "in") px = n * kDpi;
  else if (unit == "%" || unit == "em" || unit == "ex") return Length::Relative;
  else return Length::Bad;
  return Length::Absolute;
}

}  // namespace

std::optional<SvgSize> readSvgSize(std::string_view svg, std::string& error) {
  const std::size_t at = findSvgStart(svg);
  if (at == std::string_view::npos) {
    error = "no <svg> element at the start of the file";
    return std::nullopt;
  }
  std::map<std::string, std::string, std::less<>> attrs;
  SvgSize size;
  size.tagBegin = at - 4;
  if (!readAttributes(svg, at, attrs, size.tagEnd, error)) return std::nullopt;

  float viewX = 0, viewY = 0, viewW = 0, viewH = 0;
  bool hasViewBox = false;
  if (auto it = attrs.find("viewBox"); it != attrs.end()) {
    std::string_view v = it->second;
    // Takes one comma at most between numbers, with or without spaces on either side: "0,0 24 ,
    // 24" reads as 0, 0, 24 and 24, while a doubled comma fails.
    auto next = [&](float& out) {
      if (!v.empty() && v.front() == ',') v.remove_prefix(1);
      v = trimmed(v);
      if (!v.empty() && v.front() == ',') v.remove_prefix(1);
      return takeNumber(v, out);
    };
    if (!next(viewX) || !next(viewY) || !next(viewW) || !next(viewH) || !trimmed(v).empty()) {
      error = "viewBox \"" + it->second + "\" is not four numbers";
      return std::nullopt;
    }
    hasViewBox = true;
  }

  // Each side is settled on its own: width="48" with viewBox "0 0 24 24" and no height gives 48 by
  // 24. A missing attribute counts as Relative.
  for (auto [name, out, fromView] : {std::tuple{"width", &size.width, viewW}, std::tuple{"height", &size.height, viewH}}) {
    auto it = attrs.find(name);
    Length kind = Length::Relative;
    if (it != attrs.end()) {
      kind = parseLength(it->second, *out);
      if (kind == Length::Bad) {
        error = std::string(name) + " \"" + it->second + "\" is not a length";
        return std::nullopt;
      }
    }
    if (kind == Length::Relative) {
      if (!hasViewBox) {
        error = std::string("no ") + name + " in pixels and no viewBox to take it from";
        return std::nullopt;
      }
      *out = fromView;
    }
  }
  // Written as a negated comparison so that NaN, which from_chars accepts, is refused along with
  // zero and negative sizes.
  if (!(size.width > 0) || !(size.height > 0)) {
    error = "the picture's size is " + std::to_string(size.width) + " by " + std::to_string(size.height);
    return std::nullopt;
  }
  if (hasViewBox) {
    size.viewX = viewX;
    size.viewY = viewY;
    size.viewW = viewW;
    size.viewH = viewH;
  } else {
    size.viewW = size.width;
    size.viewH = size.height;
  }
  return size;
}

std::string svgBand(std::string_view svg, const SvgSize& size, int w, int h, int top, int rows) {
  // The root tag again, without the attributes that place the picture, then the band's.
  std::map<std::string, std::string, std::less<>> attrs;
  std::size_t tagEnd = 0;
  std::string ignored;
  // The result can be ignored because readSvgSize already got through this same tag.
  readAttributes(svg, size.tagBegin + 4, attrs, tagEnd, ignored);
  std::string tag = "<svg";
  for (const auto& [name, value] : attrs)
    if (name != "width" && name != "height" && name != "viewBox" && name != "preserveAspectRatio")
    {
      std::string quoted;
      // A value that was in single quotes may hold double ones, which would end the new attribute
      // early.
      for (char c : value) quoted += c == '"' ? std::string("&quot;") : std::string(1, c);
      tag += " " + name + "=\"" + quoted + "\"";
    }
  // Band rows become viewBox units: with viewH 50 drawn 200 high, a row is 0.25 units, so top 100
  // and rows 50 start 25 units below viewY and cover 12.5.
  const double unitsPerRow = double(size.viewH) / h;
  char placing[256];
  std::snprintf(placing, sizeof placing, " width=\"%d\" height=\"%d\" viewBox=\"%.9g %.9g %.9g %.9g\" preserveAspectRatio=\"none\"",
                w, rows, double(size.viewX), size.viewY + top * unitsPerRow, double(size.viewW), rows * unitsPerRow);
  tag += placing;
  // A self-closing root (an empty picture) stays one.
  tag += svg.substr(0, size.tagEnd).ends_with("/>") ? "/>" : ">";
  std::string out;
  out.reserve(svg.size() + 64);
  out.append(svg.substr(0, size.tagBegin)).append(tag).append(svg.substr(size.tagEnd));
  return out;
}

}  // namespace qp::app
