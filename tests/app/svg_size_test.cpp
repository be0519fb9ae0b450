// The SVG size reader: the natural size from the text alone, as the picture library measures it.
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/SvgSize.h"

namespace qp::app {
namespace {

TEST(SvgSize, ReadsTheRootElementsLengths) {
  struct Case {
    const char* svg;
    float w, h;
  };
  const Case cases[] = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="120" viewBox="0 0 400 120">)", 400, 120},
      {R"(<?xml version="1.0"?><!-- a <svg> in a comment --><!DOCTYPE svg><svg width='64px' height = "32px">)", 64, 32},
      {"<svg\n  height=\"10\"\n  width=\"20\"/>", 20, 10},
      {R"(<svg width="72pt" height="1in">)", 96, 96},
      {R"(<svg width="25.4mm" height="2.54cm">)", 96, 96},
      {R"(<svg width="100%" height="100%" viewBox="0 0 300 200">)", 300, 200},  // relative: the viewBox
      {R"(<svg viewBox="-28,-36, 312,312">)", 312, 312},                           // no lengths at all
      {R"(<svg width="50" viewBox="0 0 300 200">)", 50, 200},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<SvgSize> s = readSvgSize(c.svg, error);
    ASSERT_TRUE(s) << c.svg << ": " << error;
    EXPECT_FLOAT_EQ(s->width, c.w) << c.svg;
    EXPECT_FLOAT_EQ(s->height, c.h) << c.svg;
  }
}

TEST(SvgSize, SaysWhatIsMissingOrWrong) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "no <svg> element"},
      {"<html><svg width=\"1\" height=\"1\">", "no <svg> element"},
      {"<svgx width=\"1\">", "no <svg> element"},
      {"<!-- never closed <svg width=\"1\" height=\"1\">", "no <svg> element"},
      {R"(<svg width="wide" height="1">)", "width \"wide\" is not a length"},
      {R"(<svg width="10" height="10furlongs">)", "height \"10furlongs\" is not a length"},
      {R"(<svg width="10">)", "no height in pixels and no viewBox to take it from"},
      {R"(<svg viewBox="0 0 10">)", "viewBox \"0 0 10\" is not four numbers"},
      {R"(<svg width="0" height="10">)", "the picture's size is 0"},
      {R"(<svg width=10 height="10">)", "attribute \"width\" has an unquoted value"},
      {R"(<svg width="10" height="10")", "the <svg> element is not closed"},
  };
  for (const auto& [svg, message] : cases) {
    std::string error;
    EXPECT_FALSE(readSvgSize(svg, error)) << svg;
    EXPECT_THAT(error, ::testing::HasSubstr(message)) << svg;
  }
}

// Every picture of the game: the size read from the text is the one the picture library gets
// by drawing it, so the cache's rasters come out exactly as large as before.
TEST(SvgSize, AgreesWithThePictureLibraryOnEveryPictureOfTheGame) {
  int checked = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(QP_CONTENT_DIR)) {
    if (e.path().extension() != ".svg") continue;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    std::string error;
    const std::optional<SvgSize> s = readSvgSize(svg, error);
    ASSERT_TRUE(s) << e.path() << ": " << error;
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* drawn = IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    ASSERT_TRUE(drawn) << e.path();
    EXPECT_EQ(int(s->width), drawn->w) << e.path();
    EXPECT_EQ(int(s->height), drawn->h) << e.path();
    SDL_FreeSurface(drawn);
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

SDL_Surface* draw(const std::string& svg) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* s = IMG_LoadSVG_RW(rw);
  SDL_RWclose(rw);
  SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  SDL_FreeSurface(s);
  return rgba;
}

// Bands drawn apart and stacked give the picture drawn whole (the cache draws large pictures
// so, on several threads): the same pixels, give or take the coverage of an edge here and there.
TEST(SvgSize, BandsStackedAreThePictureDrawnWhole) {
  std::ifstream in(std::string(QP_CONTENT_DIR) + "/ui/menu_background.svg");
  std::stringstream text;
  text << in.rdbuf();
  const std::string svg = text.str();
  std::string error;
  const std::optional<SvgSize> size = readSvgSize(svg, error);
  ASSERT_TRUE(size) << error;
  const int w = 640, h = 360;  // a third of its own size
  std::string whole = svgBand(svg, *size, w, h, 0, h);
  SDL_Surface* expected = draw(whole);
  ASSERT_TRUE(expected);
  ASSERT_EQ(expected->w, w);
  ASSERT_EQ(expected->h, h);
  int worst = 0, off = 0;
  for (auto [top, rows] : {std::pair{0, 97}, std::pair{97, 180}, std::pair{277, 83}}) {
    SDL_Surface* band = draw(svgBand(svg, *size, w, h, top, rows));
    ASSERT_TRUE(band);
    ASSERT_EQ(band->w, w);
    ASSERT_EQ(band->h, rows);
    for (int y = 0; y < rows; ++y) {
      const Uint8* a = static_cast<const Uint8*>(band->pixels) + y * band->pitch;
      const Uint8* b = static_cast<const Uint8*>(expected->pixels) + (top + y) * expected->pitch;
      for (int x = 0; x < w * 4; ++x) {
        const int d = std::abs(int(a[x]) - int(b[x]));
        worst = std::max(worst, d);
        off += d > 8;
      }
    }
    SDL_FreeSurface(band);
  }
  // An edge falling exactly on one of the rasteriser's sample rows may land a sample either
  // side in the two drawings: a sliver of coverage, on a few hundred of the 921,600 values.
  EXPECT_LE(worst, 64);
  EXPECT_LT(off, w * h * 4 / 500);
  SDL_FreeSurface(expected);
  // The band's root element keeps the picture's other attributes and says its new place.
  const std::string band = svgBand(R"(<svg xmlns="http://www.w3.org/2000/svg" id='a"b' width="10" height="20"><rect/></svg>)",
                                   *readSvgSize(R"(<svg xmlns="http://www.w3.org/2000/svg" id='a"b' width="10" height="20"><rect/></svg>)", error),
                                   100, 200, 50, 25);
  EXPECT_EQ(band, R"(<svg id="a&quot;b" xmlns="http://www.w3.org/2000/svg" width="100" height="25" viewBox="0 5 10 2.5" preserveAspectRatio="none"><rect/></svg>)");
}

}  // namespace
}  // namespace qp::app
