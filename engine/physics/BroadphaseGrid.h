#pragma once
// The broadphase: a uniform grid over x and y (the house is a long row of rooms, and depth
// plays no part in where things are), stored sparsely by cell. A box is listed in every cell
// its closed extent reaches, so a box that only touches a cell edge is found from both sides.
// Boxes spanning more than kMaxCells cells go to a short list that every query reads.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/physics/Bounds.h"

namespace qp {

struct CellRange {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; x1 < x0 is empty
  bool empty() const { return x1 < x0 || y1 < y0; }
  std::int64_t count() const {
    return empty() ? 0 : (std::int64_t(x1) - x0 + 1) * (std::int64_t(y1) - y0 + 1);
  }
  bool operator==(const CellRange&) const = default;
};

class BroadphaseGrid {
 public:
  static constexpr std::int64_t kMaxCells = 64;

  explicit BroadphaseGrid(float cellSize);

  CellRange rangeOf(const Bounds& b) const;
  void insert(std::uint32_t id, const CellRange& r);
  void remove(std::uint32_t id, const CellRange& r);
  std::size_t size() const { return count_; }

  // Every id listed in the cells of `r`, as f(id, cellX, cellY, big): an id comes once for each
  // cell it shares with `r`, and once with big = true if it is on the list of big boxes.
  template <class F>
  void forEachIn(const CellRange& r, F&& f) const;
  int cellOf(float v) const;
  // Walks the cells a ray crosses in the x/y plane, nearest first, from t = 0 to tMax along a
  // unit direction `d`. `done(t)` is asked before each cell with the distance at which the ray
  // enters it; `visit(id)` gets the ids of the cell (and of the big boxes first).
  template <class F, class Done>
  void forEachAlongRay(Vec3 o, Vec3 d, float tMax, F&& visit, Done&& done) const;

 private:
  static std::uint64_t key(int x, int y) {
    return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y);
  }
  bool isBig(const CellRange& r) const { return r.count() > kMaxCells; }

  float cellSize_;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
  std::vector<std::uint32_t> big_;
  CellRange occupied_;  // every cell ever used lies inside; it only grows
  std::size_t count_ = 0;
};

template <class F>
void BroadphaseGrid::forEachIn(const CellRange& r, F&& f) const {
  for (std::uint32_t id : big_) f(id, 0, 0, true);
  if (r.empty()) return;
  if (r.count() > std::int64_t(cells_.size())) {
    // A query wider than the grid is full: read what is there instead of every cell.
    for (const auto& [k, ids] : cells_) {
      const int x = int(std::int32_t(k >> 32)), y = int(std::int32_t(k & 0xFFFFFFFFu));
      if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1)
        for (std::uint32_t id : ids) f(id, x, y, false);
    }
    return;
  }
  for (int x = r.x0; x <= r.x1; ++x)
    for (int y = r.y0; y <= r.y1; ++y) {
      auto it = cells_.find(key(x, y));
      if (it != cells_.end())
        for (std::uint32_t id : it->second) f(id, x, y, false);
    }
}

template <class F, class Done>
void BroadphaseGrid::forEachAlongRay(Vec3 o, Vec3 d, float tMax, F&& visit, Done&& done) const {
  for (std::uint32_t id : big_) visit(id);
  if (occupied_.empty()) return;
  // Clip the ray to the part of the plane that has cells at all.
  float t0 = 0, t1 = tMax;
  const float lo[2] = {occupied_.x0 * cellSize_, occupied_.y0 * cellSize_};
  const float hi[2] = {(occupied_.x1 + 1) * cellSize_, (occupied_.y1 + 1) * cellSize_};
  const float org[2] = {o.x, o.y}, dir[2] = {d.x, d.y};
  for (int a = 0; a < 2; ++a) {
    if (dir[a] == 0) {
      if (org[a] < lo[a] || org[a] > hi[a]) return;
      continue;
    }
    float ta = (lo[a] - org[a]) / dir[a], tb = (hi[a] - org[a]) / dir[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  if (!(t0 <= t1)) return;
  // A ray that would cross more cells than are in use (a long ray over a sparse grid): read
  // what is there instead; the caller keeps the nearest hit whatever the order.
  const double crossed = (std::fabs(double(d.x)) + std::fabs(double(d.y))) * (double(t1) - t0) / cellSize_ + 2;
  if (crossed > double(cells_.size())) {
    for (const auto& [k, ids] : cells_)
      for (std::uint32_t id : ids) visit(id);
    return;
  }
  auto clampCell = [](int v, int a, int b) { return v < a ? a : (v > b ? b : v); };
  int cell[2] = {clampCell(cellOf(o.x + d.x * t0), occupied_.x0, occupied_.x1),
                 clampCell(cellOf(o.y + d.y * t0), occupied_.y0, occupied_.y1)};
  const int last[2][2] = {{occupied_.x0, occupied_.x1}, {occupied_.y0, occupied_.y1}};
  int step[2];
  float next[2], delta[2];
  constexpr float kNever = 3.0e38f;
  for (int a = 0; a < 2; ++a) {
    if (dir[a] > 0) {
      step[a] = 1;
      next[a] = ((cell[a] + 1) * cellSize_ - org[a]) / dir[a];
      delta[a] = cellSize_ / dir[a];
    } else if (dir[a] < 0) {
      step[a] = -1;
      next[a] = (cell[a] * cellSize_ - org[a]) / dir[a];
      delta[a] = -cellSize_ / dir[a];
    } else {
      step[a] = 0;
      next[a] = kNever;
      delta[a] = kNever;
    }
  }
  float enter = t0;
  for (;;) {
    if (done(enter)) return;
    auto it = cells_.find(key(cell[0], cell[1]));
    if (it != cells_.end())
      for (std::uint32_t id : it->second) visit(id);
    const int a = next[0] <= next[1] ? 0 : 1;
    if (step[a] == 0 || next[a] > t1) return;
    enter = next[a];
    next[a] += delta[a];
    cell[a] += step[a];
    if (cell[a] < last[a][0] || cell[a] > last[a][1]) return;
  }
}

}  // namespace qp
