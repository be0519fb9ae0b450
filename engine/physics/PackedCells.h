#pragma once
// A packed, read-only copy of one layer's grid that holds, cell by cell, what a pair test reads
// of each box listed there. Most boxes of a house never move (furniture, doors, things to
// break), so their layer stays unchanged step after step; a test that looks into such a layer
// reads the copy's few contiguous entries instead of following each cell's list to each box's
// record. The collision world builds it for a layer that has stayed unchanged and drops it at
// the layer's next change (it is valid for one version of the layer only).
#include <cstdint>
#include <vector>

#include "engine/physics/Bounds.h"
#include "engine/physics/BroadphaseGrid.h"

namespace qp {

class SceneObject;

struct PackedBox {
  Bounds box;
  const SceneObject* object = nullptr;
  std::uint32_t id = 0;
  int x0 = 0, y0 = 0;  // the box's lowest cell
  bool trigger = false;
};

class PackedCells {
 public:
  bool builtFor(std::uint64_t version) const { return built_ && version_ == version; }
  void drop() { built_ = false; }

  // Copies the grid's cells (a grid that keeps its cells in a hash map is not copied), reading
  // each listed box through boxOf(id) -> PackedBox.
  template <class BoxOf>
  void build(const BroadphaseGrid& grid, std::uint64_t version, BoxOf&& boxOf);

  // As BroadphaseGrid::forEachIn: every box of the cells of `r`, once for each cell it shares
  // with `r`, and the big boxes once with big = true, as f(box, cellX, cellY, big).
  template <class F>
  void forEachIn(const CellRange& r, F&& f) const;

 private:
  bool built_ = false;
  std::uint64_t version_ = 0;
  CellRange window_;
  int height_ = 0;
  std::vector<std::uint32_t> start_;  // by cell, column by column; one more at the end
  std::vector<PackedBox> entries_;
  std::vector<PackedBox> big_;
};

template <class BoxOf>
void PackedCells::build(const BroadphaseGrid& grid, std::uint64_t version, BoxOf&& boxOf) {
  built_ = false;
  if (!grid.keepsCellsFlat()) return;
  window_ = grid.window();
  height_ = window_.empty() ? 0 : window_.y1 - window_.y0 + 1;
  start_.clear();
  entries_.clear();
  big_.clear();
  for (std::uint32_t id : grid.bigBoxes()) big_.push_back(boxOf(id));
  grid.forEachWindowCell([&](const std::vector<std::uint32_t>& ids) {
    start_.push_back(std::uint32_t(entries_.size()));
    for (std::uint32_t id : ids) entries_.push_back(boxOf(id));
  });
  start_.push_back(std::uint32_t(entries_.size()));
  version_ = version;
  built_ = true;
}

template <class F>
void PackedCells::forEachIn(const CellRange& r, F&& f) const {
  for (const PackedBox& b : big_) f(b, 0, 0, true);
  if (r.empty() || window_.empty()) return;
  const int x0 = std::max(r.x0, window_.x0), x1 = std::min(r.x1, window_.x1);
  const int y0 = std::max(r.y0, window_.y0), y1 = std::min(r.y1, window_.y1);
  for (int x = x0; x <= x1; ++x) {
    const std::size_t column = std::size_t(x - window_.x0) * std::size_t(height_);
    for (int y = y0; y <= y1; ++y) {
      const std::size_t cell = column + std::size_t(y - window_.y0);
      for (std::uint32_t i = start_[cell], end = start_[cell + 1]; i < end; ++i) f(entries_[i], x, y, false);
    }
  }
}

}  // namespace qp
