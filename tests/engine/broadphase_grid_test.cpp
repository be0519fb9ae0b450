// The broadphase grid's cells of a box: the four edges worked out side by side must give what
// the one-coordinate rule gives (floor of coordinate over cell size, kept within the limits,
// NaN at the low end), for cell sizes with an exact inverse and without.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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
      }
  }
}

}  // namespace
}  // namespace qp::test
