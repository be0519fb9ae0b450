#pragma once
// Two layout helpers for interfaces that must look right on any screen shape. Both set their
// rectangles when they are switched on and after every frame's updates, so a window that
// changes shape is laid out again before it is drawn.
//
// AspectRatioFitter: the rectangle keeps the width-to-height ratio of its picture and covers its
// whole parent, centred; what sticks out is cut off by the screen's edges (a background that
// is never stretched).
//
// GridLayout: the active children are put in rows of equal cells, centred in the rectangle, in
// hierarchy order. The number of columns is the first of `columnChoices` whose row fits the
// rectangle's width (the last when none does): sixteen level tiles as two rows of eight on a
// wide screen and four rows of four on a tall one.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace qp {

class AspectRatioFitter : public Component {
 public:
  float aspectRatio = 1;  // width / height
  void fit();
  void onLateFrame() override { fit(); }

 protected:
  void onEnable() override { fit(); }
};

class GridLayout : public Component {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  std::vector<int> columnChoices{1};
  // The columns of the last layout (0 before the first).
  int columns() const { return columns_; }
  void arrange();
  void onLateFrame() override { arrange(); }

 protected:
  void onEnable() override { arrange(); }

 private:
  int columns_ = 0;
};

}  // namespace qp
