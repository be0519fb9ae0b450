#pragma once
// The broadphase: a uniform grid over x and y (the house is a long row of rooms, and depth
// plays no part in where things are). A box is listed in every cell its closed extent reaches,
// so a box that only touches a cell edge is found from both sides. Boxes spanning more than
// kMaxCells cells go to a short list that every query reads.
//
// The cells are kept in a flat array over a window of cells that grows as boxes arrive (a house
// is a few hundred cells), so that a look into a cell is an index, not a hash. A grid whose
// window would grow beyond kMaxWindowCells (boxes placed far apart) keeps its cells in a hash
// map by cell instead, from then on.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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
  bool contains(const CellRange& o) const { return o.x0 >= x0 && o.x1 <= x1 && o.y0 >= y0 && o.y1 <= y1; }
  // All four at once: a box's cells are compared with its last ones in every step.
  bool operator==(const CellRange& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

class BroadphaseGrid {
 public:
  static constexpr std::int64_t kMaxCells = 64;
  static constexpr std::int64_t kMaxWindowCells = std::int64_t(1) << 16;
  // Cell indices stay far inside int, whatever the coordinates are.
  static constexpr float kCellLimit = 1.0e9f;

  explicit BroadphaseGrid(float cellSize);

  // Four lanes (GCC/Clang vector types): a box's centre and half extents in the first three
  // lanes of two Floats, a cell range as x0, y0, x1, y1.
  using Floats = float __attribute__((vector_size(16)));
  using Ints = std::int32_t __attribute__((vector_size(16)));
  static Ints lanesOf(const CellRange& r) {
    Ints i;
    static_assert(sizeof i == sizeof r);
    std::memcpy(&i, &r, sizeof i);
    return i;
  }
  static CellRange toRange(const Ints& i) { return {i[0], i[1], i[2], i[3]}; }
  static bool same(const Ints& a, const Ints& b) {
    using Halves = std::uint64_t __attribute__((vector_size(16)));
    const Halves all = Halves(a == b);
    return (all[0] & all[1]) == ~std::uint64_t{0};
  }

  // The cells a box reaches: cellOf of its four edges, worked out side by side (it runs for
  // every moved box in every step).
  CellRange rangeOf(const Bounds& b) const { return toRange(cellsOf(centerOf(b), extentsOf(b))); }
  // Whether the box still reaches exactly the cells `now`.
  bool reachesOnly(const Bounds& b, const CellRange& now) const {
    return same(cellsOf(centerOf(b), extentsOf(b)), lanesOf(now));
  }
  static Floats centerOf(const Bounds& b) { return Floats{b.center.x, b.center.y, b.center.z, 0}; }
  static Floats extentsOf(const Bounds& b) { return Floats{b.extents.x, b.extents.y, b.extents.z, 0}; }
  // cellOf of a box's four edges (x0, y0, x1, y1), side by side, from its centre and half
  // extents in lanes; the edges are formed as centre - extents and centre + extents, as cellOf's
  // callers form them.
  Ints cellsOf(const Floats& center, const Floats& extents) const {
    const Floats edges = __builtin_shufflevector(center, center, 0, 1, 0, 1) +
                         __builtin_shufflevector(extents, extents, 0, 1, 0, 1) * Floats{-1, -1, 1, 1};
    Floats q = exactInverse_ ? edges * inverse_ : edges / cellSize_;
    const Floats low = {-kCellLimit, -kCellLimit, -kCellLimit, -kCellLimit};
    const Floats high = {kCellLimit, kCellLimit, kCellLimit, kCellLimit};
    // As in cellOf: below the limit or NaN takes the low end, above it the high end.
    const Ints inside = q >= low;
    q = Floats((inside & Ints(q)) | (~inside & Ints(low)));
    const Ints under = q <= high;
    q = Floats((under & Ints(q)) | (~under & Ints(high)));
    Ints i = __builtin_convertvector(q, Ints);       // towards zero
    i += __builtin_convertvector(i, Floats) > q;  // -1 where that went up
    return i;
  }
  void insert(std::uint32_t id, const CellRange& r);
  void remove(std::uint32_t id, const CellRange& r);
  // From the cells of `from` to those of `to`: only the cells they do not share change.
  void move(std::uint32_t id, const CellRange& from, const CellRange& to);
  std::size_t size() const { return count_; }

  // Every id listed in the cells of `r`, as f(id, cellX, cellY, big): an id comes once for each
  // cell it shares with `r`, and once with big = true if it is on the list of big boxes.
  template <class F>
  void forEachIn(const CellRange& r, F&& f) const;
  // The cell holding coordinate v: floor(v / cellSize), kept within +-kCellLimit (NaN: the low end).
  int cellOf(float v) const {
    const float q = exactInverse_ ? v * inverse_ : v / cellSize_;
    if (!(q >= -kCellLimit)) return -int(kCellLimit);
    if (!(q <= kCellLimit)) return int(kCellLimit);
    const int i = int(q);  // towards zero, and exact: a float this large is a whole number
    return float(i) > q ? i - 1 : i;
  }
  // For a packed copy of the grid: whether the cells are a flat array (not a hash map), that
  // array's range, its cells' lists column by column, and the list of big boxes.
  bool keepsCellsFlat() const { return dense(); }
  const CellRange& window() const { return window_; }
  template <class F>
  void forEachWindowCell(F&& f) const {
    for (const Cell& c : cells_) f(c);
  }
  const std::vector<std::uint32_t>& bigBoxes() const { return big_; }
  // Walks the cells a ray crosses in the x/y plane, nearest first, from t = 0 to tMax along a
  // unit direction `d`. `done(t)` is asked before each cell with the distance at which the ray
  // enters it; `visit(id)` gets the ids of the cell (and of the big boxes first).
  template <class F, class Done>
  void forEachAlongRay(Vec3 o, Vec3 d, float tMax, F&& visit, Done&& done) const;

 private:
  using Cell = std::vector<std::uint32_t>;

  static std::uint64_t key(int x, int y) {
    return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y);
  }
  bool isBig(const CellRange& r) const { return r.count() > kMaxCells; }
  bool dense() const { return !sparseMode_; }
  // The cell's list, or null if it has none.
  const Cell* find(int x, int y) const {
    if (dense()) {
      if (x < window_.x0 || x > window_.x1 || y < window_.y0 || y > window_.y1) return nullptr;
      return &cells_[std::size_t(x - window_.x0) * std::size_t(windowHeight_) + std::size_t(y - window_.y0)];
    }
    auto it = sparse_.find(key(x, y));
    return it == sparse_.end() ? nullptr : &it->second;
  }
  Cell& at(int x, int y) {
    if (dense())
      return cells_[std::size_t(x - window_.x0) * std::size_t(windowHeight_) + std::size_t(y - window_.y0)];
    return sparse_[key(x, y)];
  }
  // Makes the window hold `r`, or goes over to the hash map when it would grow too large.
  void reserveWindow(const CellRange& r);
  // Cells that have held a box: the dense window's size, or the hash map's.
  std::size_t cellsInUse() const { return dense() ? cells_.size() : sparse_.size(); }
  template <class F>
  void forEachCell(F&& f) const;

  float cellSize_;
  float inverse_;        // 1 / cellSize_, used when it is exact (a power of two)
  bool exactInverse_;
  bool sparseMode_ = false;
  CellRange window_;     // the dense cells' range
  int windowHeight_ = 0;
  std::vector<Cell> cells_;                        // dense, column by column
  std::unordered_map<std::uint64_t, Cell> sparse_;  // by key(x, y), in the sparse mode
  std::vector<std::uint32_t> big_;
  CellRange occupied_;  // every cell ever used lies inside; it only grows
  std::size_t count_ = 0;
};

template <class F>
void BroadphaseGrid::forEachCell(F&& f) const {
  if (dense()) {
    for (int x = window_.x0; x <= window_.x1; ++x)
      for (int y = window_.y0; y <= window_.y1; ++y) f(x, y, *find(x, y));
    return;
  }
  for (const auto& [k, ids] : sparse_) f(int(std::int32_t(k >> 32)), int(std::int32_t(k & 0xFFFFFFFFu)), ids);
}

template <class F>
void BroadphaseGrid::forEachIn(const CellRange& r, F&& f) const {
  for (std::uint32_t id : big_) f(id, 0, 0, true);
  if (r.empty()) return;
  if (dense()) {
    // Only the part of the query inside the window can hold anything.
    const int x0 = std::max(r.x0, window_.x0), x1 = std::min(r.x1, window_.x1);
    const int y0 = std::max(r.y0, window_.y0), y1 = std::min(r.y1, window_.y1);
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y)
        for (std::uint32_t id : *find(x, y)) f(id, x, y, false);
    return;
  }
  if (r.count() > std::int64_t(sparse_.size())) {
    // A query wider than the grid is full: read what is there instead of every cell.
    for (const auto& [k, ids] : sparse_) {
      const int x = int(std::int32_t(k >> 32)), y = int(std::int32_t(k & 0xFFFFFFFFu));
      if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1)
        for (std::uint32_t id : ids) f(id, x, y, false);
    }
    return;
  }
  for (int x = r.x0; x <= r.x1; ++x)
    for (int y = r.y0; y <= r.y1; ++y)
      if (const Cell* c = find(x, y))
        for (std::uint32_t id : *c) f(id, x, y, false);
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
  if (crossed > double(cellsInUse())) {
    forEachCell([&](int, int, const Cell& ids) {
      for (std::uint32_t id : ids) visit(id);
    });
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
    if (const Cell* c = find(cell[0], cell[1]))
      for (std::uint32_t id : *c) visit(id);
    const int a = next[0] <= next[1] ? 0 : 1;
    if (step[a] == 0 || next[a] > t1) return;
    enter = next[a];
    next[a] += delta[a];
    cell[a] += step[a];
    if (cell[a] < last[a][0] || cell[a] > last[a][1]) return;
  }
}

}  // namespace qp
