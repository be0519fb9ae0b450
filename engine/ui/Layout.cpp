/*
 * Computes anchors, positions and sizes from the current size of the surrounding rectangle, so
 * repeated calls give the same result while nothing else changes. The fitter sizes its own
 * rectangle from its parent; the grid moves its children but leaves their sizes alone.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace qp {

namespace {

// The size of the rectangle an object is laid out in: its parent's, or the canvas's.
Vec2 parentSize(const SceneObject& o) {
  SceneObject* p = o.parent();
  if (!p) return {};
  // The canvas is asked first, so an object that also has a RectTransform still reports canvas
  // units.
  if (auto* c = p->getComponent<Canvas>()) {
    const Rect r = c->canvasRect();
    return {r.w, r.h};
  }
  if (auto* rt = p->getComponent<RectTransform>()) return rt->size();
  return {};
}

}  // namespace

void AspectRatioFitter::fit() {
  auto* rt = getComponent<RectTransform>();
  if (!rt || aspectRatio <= 0) return;
  const Vec2 p = parentSize(*object());
  if (p.x <= 0 || p.y <= 0) return;
  Vec2 size = p;
  // Only one side grows past the parent. In 1600x900, ratio 1 gives 1600x1600 and ratio 2 gives
  // 1800x900.
  if (p.x / p.y > aspectRatio) size.y = p.x / aspectRatio;
  else size.x = p.y * aspectRatio;
  rt->anchorMin = {0.5f, 0.5f};
  rt->anchorMax = {0.5f, 0.5f};
  rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = size;
}

void GridLayout::arrange() {
  auto* rt = getComponent<RectTransform>();
  if (!rt || columnChoices.empty()) return;
  std::vector<RectTransform*> cells;
  for (const auto& child : object()->children())
    if (child && child->activeSelf())
      if (auto* c = child->getComponent<RectTransform>()) cells.push_back(c);
  const float width = rt->size().x;
  // There is one gap fewer than cells: four cells of 100 with spacing 10 need 430.
  auto rowWidth = [&](int n) { return n * cellSize.x + (n - 1) * spacing.x; };
  columns_ = columnChoices.back();
  for (int n : columnChoices)
    if (n > 0 && rowWidth(n) <= width) {
      columns_ = n;
      break;
    }
  // The fallback choice may be zero or negative, and the divisions below need at least one column.
  columns_ = std::max(columns_, 1);
  const int count = static_cast<int>(cells.size());
  // Rounds up, so ten cells in four columns take three rows.
  const int rows = (count + columns_ - 1) / columns_;
  const float stepX = cellSize.x + spacing.x, stepY = cellSize.y + spacing.y;
  for (int i = 0; i < count; ++i) {
    const int row = i / columns_, column = i % columns_;
    RectTransform* c = cells[i];
    c->anchorMin = {0.5f, 0.5f};
    c->anchorMax = {0.5f, 0.5f};
    // Offsets are from the centre, with the first row at the top. Four columns at step 110 sit at
    // -165, -55, 55 and 165; a short last row fills from the left.
    c->anchoredPosition = {(column - (columns_ - 1) * 0.5f) * stepX, ((rows - 1) * 0.5f - row) * stepY};
  }
}

}  // namespace qp
