// The broadphase grid's cells of a box: the four edges worked out side by side must give what
// the one-coordinate rule gives (floor of coordinate over cell size, kept within the limits,
// NaN at the low end), for cell sizes with an exact inverse and without.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "engine/physics/BroadphaseGrid.h"

namespace qp::test {
namespace {

int expectedCell(float v, float size) {
  const float q = v / size;
  const float limit = BroadphaseGrid::kCellLimit;
  if (!(q >= -limit)) return -int(limit);
  if (!(q <= limit)) return int(limit);
  return int(std::floor(q));
}

TEST(BroadphaseGrid, CellsOfABoxFollowTheFloorOfEachEdge) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> coordinates = {0.0f, -0.0f, 1.0f, 2.0f, -2.0f, 1.9999999f, -1.9999999f, 2.0000002f,
                                          -0.5f, 3.75f, -7.0f, 1e-30f, -1e-30f, 123456.7f, -98765.4f, 1.5e9f,
                                          -1.5e9f, 3e38f, -3e38f, inf, -inf, nan};
  const std::vector<float> halves = {0.0f, 0.25f, 1.0f, 2.0f, 1e10f, inf, nan};
  for (float size : {2.0f, 0.5f, 0.75f, 3.0f}) {
    const BroadphaseGrid grid(size);
    for (float cx : coordinates)
      for (float hx : halves) {
        const float cy = -cx * 0.5f, hy = hx * 0.5f;
        const Bounds box{{cx, cy, 0}, {hx, hy, 0}};
        const CellRange r = grid.rangeOf(box);
        const CellRange want{expectedCell(cx - hx, size), expectedCell(cy - hy, size), expectedCell(cx + hx, size),
                             expectedCell(cy + hy, size)};
        ASSERT_EQ(r, want) << "size " << size << ", centre " << cx << ", half " << hx;
        ASSERT_EQ(r.x0, grid.cellOf(cx - hx));
        ASSERT_EQ(r.y1, grid.cellOf(cy + hy));
        ASSERT_TRUE(grid.reachesOnly(box, r));
        for (CellRange other : {CellRange{r.x0 - 1, r.y0, r.x1, r.y1}, CellRange{r.x0, r.y0, r.x1, r.y1 + 1}})
          ASSERT_FALSE(grid.reachesOnly(box, other)) << "size " << size << ", centre " << cx << ", half " << hx;
      }
  }
}

// Boxes moved from cells to cells are listed exactly where boxes put there afresh are, whether
// the old and new cells overlap, are apart, or one of them is big.
TEST(BroadphaseGrid, MovedBoxesAreListedWhereTheyAreNow) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> cell(-6, 40), span(0, 3), far(0, 30);
  auto randomRange = [&] {
    const int x0 = cell(rng), y0 = cell(rng) / 8;
    // Now and then wider than the grid lists cell by cell.
    const int w = far(rng) == 0 ? 70 : span(rng);
    return CellRange{x0, y0, x0 + w, y0 + span(rng)};
  };
  using Listing = std::set<std::tuple<std::uint32_t, int, int, bool>>;
  auto listing = [](const BroadphaseGrid& g) {
    Listing seen;
    g.forEachIn({-20, -20, 120, 20}, [&](std::uint32_t id, int x, int y, bool big) { seen.insert({id, x, y, big}); });
    return seen;
  };
  BroadphaseGrid moved(2.0f);
  std::vector<CellRange> where(40);
  for (std::uint32_t id = 0; id < where.size(); ++id) {
    where[id] = randomRange();
    moved.insert(id, where[id]);
  }
  for (int round = 0; round < 300; ++round) {
    const std::uint32_t id = std::uint32_t(rng() % where.size());
    CellRange to = randomRange();
    if (round % 3 == 0) to = {where[id].x0 + 1, where[id].y0, where[id].x1 + 1, where[id].y1};  // one cell along
    moved.move(id, where[id], to);
    where[id] = to;
    BroadphaseGrid fresh(2.0f);
    for (std::uint32_t k = 0; k < where.size(); ++k) fresh.insert(k, where[k]);
    ASSERT_EQ(listing(moved), listing(fresh)) << "round " << round;
    ASSERT_EQ(moved.size(), where.size());
  }
}

}  // namespace
}  // namespace qp::test
