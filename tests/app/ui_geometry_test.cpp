// Where the parts of interface items land: the flip to SDL's coordinates, pictures kept in
// proportion, filled images, and text placed by its alignment.
#include <gtest/gtest.h>

#include "app/UiGeometry.h"

namespace qp::app {
namespace {

TEST(UiGeometry, FlipsToTopLeftCoordinates) {
  // A rectangle at the bottom of a 720-pixel screen is at the bottom in SDL's terms too.
  EXPECT_EQ(toTopLeft({10, 0, 100, 20}, 720), (Rect{10, 700, 100, 20}));
  EXPECT_EQ(toTopLeft({0, 700, 50, 20}, 720), (Rect{0, 0, 50, 20}));
}

TEST(UiGeometry, KeepAspectStaysAtThePivot) {
  struct Case {
    Rect r;
    float w, h;
    Vec2 pivot;
    Rect expected;
  };
  const Case cases[] = {
      // A square picture in a wide box: full height, centred, at the left, at the right.
      {{0, 0, 300, 100}, 50, 50, {0.5f, 0.5f}, {100, 0, 100, 100}},
      {{0, 0, 300, 100}, 50, 50, {0, 0.5f}, {0, 0, 100, 100}},
      {{0, 0, 300, 100}, 50, 50, {1, 0.5f}, {200, 0, 100, 100}},
      // A wide picture in a tall box: full width, placed up and down by the pivot.
      {{10, 20, 100, 300}, 400, 100, {0.5f, 0}, {10, 20, 100, 25}},
      {{10, 20, 100, 300}, 400, 100, {0.5f, 1}, {10, 295, 100, 25}},
      // Same proportions: the box itself.
      {{5, 5, 80, 40}, 200, 100, {0.5f, 0.5f}, {5, 5, 80, 40}},
  };
  for (const auto& c : cases) EXPECT_EQ(keepAspect(c.r, c.w, c.h, c.pivot), c.expected) << c.w << "x" << c.h;
}

TEST(UiGeometry, FilledImagesShowTheirShare) {
  const Rect r{100, 50, 200, 80};
  struct Case {
    FillMethod method;
    float amount;
    Rect screen, picture;
  };
  const Case cases[] = {
      {FillMethod::Horizontal, 0.5f, {100, 50, 100, 80}, {0, 0, 0.5f, 1}},
      {FillMethod::Horizontal, 1.0f, {100, 50, 200, 80}, {0, 0, 1, 1}},
      {FillMethod::Horizontal, 1.7f, {100, 50, 200, 80}, {0, 0, 1, 1}},  // clamped
      // From the bottom: the lower quarter of the screen rectangle shows the lower quarter of
      // the picture, which in the picture's top-left terms starts three quarters down.
      {FillMethod::Vertical, 0.25f, {100, 50, 200, 20}, {0, 0.75f, 1, 0.25f}},
      {FillMethod::Vertical, -1.0f, {100, 50, 200, 0}, {0, 1, 1, 0}},
  };
  for (const auto& c : cases) {
    FilledPart p = filledPart(r, c.method, c.amount);
    EXPECT_EQ(p.screen, c.screen) << c.amount;
    EXPECT_EQ(p.picture, c.picture) << c.amount;
  }
}

TEST(UiGeometry, TextSitsWhereItsAlignmentSays) {
  const Rect r{100, 100, 400, 200};
  struct Case {
    TextAnchor a;
    float x, y;
  };
  // A 100 x 40 block; y counts up from the bottom, so "upper" is the larger y.
  const Case cases[] = {
      {TextAnchor::UpperLeft, 100, 260},  {TextAnchor::UpperCenter, 250, 260}, {TextAnchor::UpperRight, 400, 260},
      {TextAnchor::MiddleLeft, 100, 180}, {TextAnchor::MiddleCenter, 250, 180}, {TextAnchor::MiddleRight, 400, 180},
      {TextAnchor::LowerLeft, 100, 100},  {TextAnchor::LowerCenter, 250, 100}, {TextAnchor::LowerRight, 400, 100},
  };
  for (const auto& c : cases)
    EXPECT_EQ(placeText(r, 100, 40, c.a), (Rect{c.x, c.y, 100, 40})) << static_cast<int>(c.a);
  // Half pixels are rounded, so the glyphs land on whole pixels.
  EXPECT_EQ(placeText({0, 0, 101, 41}, 100, 40, TextAnchor::MiddleCenter), (Rect{1, 1, 100, 40}));
}

}  // namespace
}  // namespace qp::app
