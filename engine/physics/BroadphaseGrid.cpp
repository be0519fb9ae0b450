#include "engine/physics/BroadphaseGrid.h"

#include <algorithm>
#include <cmath>

namespace qp {

namespace {
bool isPowerOfTwo(float v) {
  int e = 0;
  return std::frexp(v, &e) == 0.5f;
}
}  // namespace

BroadphaseGrid::BroadphaseGrid(float cellSize)
    : cellSize_(cellSize > 0 ? cellSize : 1.0f),
      inverse_(1.0f / cellSize_),
      // v * (1 / size) equals v / size, rounding included, only when 1 / size is exact.
      exactInverse_(isPowerOfTwo(cellSize_) && std::isnormal(inverse_)) {}

void BroadphaseGrid::reserveWindow(const CellRange& r) {
  if (sparseMode_ || (!window_.empty() && window_.contains(r))) return;
  std::int64_t x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1;
  if (!window_.empty()) {
    // Grow by half again on each side that has to grow, so that boxes spreading out a little
    // at a time do not lay the cells out anew each time.
    const std::int64_t ux0 = std::min<std::int64_t>(x0, window_.x0), ux1 = std::max<std::int64_t>(x1, window_.x1);
    const std::int64_t uy0 = std::min<std::int64_t>(y0, window_.y0), uy1 = std::max<std::int64_t>(y1, window_.y1);
    const std::int64_t padX = (ux1 - ux0 + 1) / 2, padY = (uy1 - uy0 + 1) / 2;
    x0 = ux0 < window_.x0 ? ux0 - padX : ux0;
    x1 = ux1 > window_.x1 ? ux1 + padX : ux1;
    y0 = uy0 < window_.y0 ? uy0 - padY : uy0;
    y1 = uy1 > window_.y1 ? uy1 + padY : uy1;
  }
  if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxWindowCells) {
    // Too wide apart for a flat array: keep the cells that hold something in the hash map.
    for (int x = window_.x0; x <= window_.x1; ++x)
      for (int y = window_.y0; y <= window_.y1; ++y) {
        Cell& c = at(x, y);
        if (!c.empty()) sparse_[key(x, y)] = std::move(c);
      }
    cells_.clear();
    cells_.shrink_to_fit();
    window_ = {};
    windowHeight_ = 0;
    sparseMode_ = true;
    return;
  }
  const CellRange old = window_;
  const int oldHeight = windowHeight_;
  std::vector<Cell> laid(std::size_t((x1 - x0 + 1) * (y1 - y0 + 1)));
  const int height = int(y1 - y0 + 1);
  for (int x = old.x0; x <= old.x1; ++x)
    for (int y = old.y0; y <= old.y1; ++y)
      laid[std::size_t(x - x0) * std::size_t(height) + std::size_t(y - y0)] =
          std::move(cells_[std::size_t(x - old.x0) * std::size_t(oldHeight) + std::size_t(y - old.y0)]);
  cells_.swap(laid);
  window_ = {int(x0), int(y0), int(x1), int(y1)};
  windowHeight_ = height;
}

void BroadphaseGrid::insert(std::uint32_t id, const CellRange& r) {
  ++count_;
  if (isBig(r)) {
    big_.push_back(id);
    return;
  }
  if (occupied_.empty()) {
    occupied_ = r;
  } else {
    occupied_.x0 = std::min(occupied_.x0, r.x0);
    occupied_.y0 = std::min(occupied_.y0, r.y0);
    occupied_.x1 = std::max(occupied_.x1, r.x1);
    occupied_.y1 = std::max(occupied_.y1, r.y1);
  }
  reserveWindow(r);
  for (int x = r.x0; x <= r.x1; ++x)
    for (int y = r.y0; y <= r.y1; ++y) at(x, y).push_back(id);
}

namespace {
bool dropFrom(std::vector<std::uint32_t>& list, std::uint32_t id) {
  auto it = std::find(list.begin(), list.end(), id);
  if (it == list.end()) return false;
  *it = list.back();
  list.pop_back();
  return true;
}
bool inRange(const CellRange& r, int x, int y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }
}  // namespace

void BroadphaseGrid::move(std::uint32_t id, const CellRange& from, const CellRange& to) {
  // A big box, an empty range or the hash map: out and in again.
  if (isBig(from) || isBig(to) || from.empty() || to.empty() || !dense()) {
    remove(id, from);
    insert(id, to);
    return;
  }
  occupied_.x0 = std::min(occupied_.x0, to.x0);
  occupied_.y0 = std::min(occupied_.y0, to.y0);
  occupied_.x1 = std::max(occupied_.x1, to.x1);
  occupied_.y1 = std::max(occupied_.y1, to.y1);
  reserveWindow(to);
  if (!dense()) {  // the window would have grown too large: the cells went to the hash map
    remove(id, from);
    insert(id, to);
    return;
  }
  for (int x = from.x0; x <= from.x1; ++x)
    for (int y = from.y0; y <= from.y1; ++y)
      if (!inRange(to, x, y)) dropFrom(at(x, y), id);
  for (int x = to.x0; x <= to.x1; ++x)
    for (int y = to.y0; y <= to.y1; ++y)
      if (!inRange(from, x, y)) at(x, y).push_back(id);
}

void BroadphaseGrid::remove(std::uint32_t id, const CellRange& r) {
  auto drop = [id](Cell& list) { return dropFrom(list, id); };
  if (isBig(r)) {
    if (drop(big_)) --count_;
    return;
  }
  bool found = false;
  for (int x = r.x0; x <= r.x1; ++x)
    for (int y = r.y0; y <= r.y1; ++y) {
      if (dense()) {
        if (x >= window_.x0 && x <= window_.x1 && y >= window_.y0 && y <= window_.y1) found = drop(at(x, y)) || found;
      } else if (auto it = sparse_.find(key(x, y)); it != sparse_.end()) {
        found = drop(it->second) || found;
      }
    }
  if (found) --count_;
}

}  // namespace qp
