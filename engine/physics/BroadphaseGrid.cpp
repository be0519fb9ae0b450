#include "engine/physics/BroadphaseGrid.h"

#include <algorithm>
#include <cmath>

namespace qp {

namespace {
// Cell indices stay far inside int, whatever the coordinates (or NaN) are.
constexpr float kCellLimit = 1.0e9f;
}  // namespace

BroadphaseGrid::BroadphaseGrid(float cellSize) : cellSize_(cellSize > 0 ? cellSize : 1.0f) {}

int BroadphaseGrid::cellOf(float v) const {
  float q = std::floor(v / cellSize_);
  if (!(q >= -kCellLimit)) q = -kCellLimit;
  if (!(q <= kCellLimit)) q = kCellLimit;
  return int(q);
}

CellRange BroadphaseGrid::rangeOf(const Bounds& b) const {
  const Vec3 lo = b.min(), hi = b.max();
  return {cellOf(lo.x), cellOf(lo.y), cellOf(hi.x), cellOf(hi.y)};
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
  for (int x = r.x0; x <= r.x1; ++x)
    for (int y = r.y0; y <= r.y1; ++y) cells_[key(x, y)].push_back(id);
}

void BroadphaseGrid::remove(std::uint32_t id, const CellRange& r) {
  auto drop = [id](std::vector<std::uint32_t>& list) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it == list.end()) return false;
    *it = list.back();
    list.pop_back();
    return true;
  };
  if (isBig(r)) {
    if (drop(big_)) --count_;
    return;
  }
  bool found = false;
  for (int x = r.x0; x <= r.x1; ++x)
    for (int y = r.y0; y <= r.y1; ++y) {
      auto it = cells_.find(key(x, y));
      if (it != cells_.end()) found = drop(it->second) || found;
    }
  if (found) --count_;
}

}  // namespace qp
