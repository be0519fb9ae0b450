/*
 * Flattens the world's canvases into one back-to-front list of graphics. The outermost canvases
 * are sorted by sortOrder, then collect walks each one depth first, passing fade, hit permission
 * and scale down by value, so a group affects its own subtree and not its siblings. Items hold
 * plain pointers into the world, so a list must not be used after the objects it names are gone.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InterfaceLook.h"
#include "engine/ui/RectTransform.h"

namespace qp {

InterfaceLook& interfaceLook() {
  static InterfaceLook look;
  return look;
}

namespace {

// The player's look on a text: its size, and in high contrast black or white by its brightness.
void applyLook(const InterfaceLook& look, UiDrawItem& item) {
  item.scale *= look.textScale;
  if (!look.highContrast) return;
  const float luminance = 0.2126f * item.color.r + 0.7152f * item.color.g + 0.0722f * item.color.b;
  // Pure red has luminance 0.2126 and turns black; yellow (1, 1, 0) has 0.9278 and turns white.
  // Alpha is left alone, so faded text stays faded.
  const float v = luminance < 0.5f ? 0.0f : 1.0f;
  item.color.r = item.color.g = item.color.b = v;
}

void collect(SceneObject& o, float alpha, bool hittable, float scale, std::vector<UiDrawItem>& out) {
  if (!o.activeInHierarchy()) return;
  if (auto* g = o.getComponent<CanvasGroup>(); g && g->isActiveAndEnabled()) {
    // Nested groups multiply: 0.5 inside 0.5 leaves 0.25. Once a group stops raycasts, no group
    // below it can allow them again.
    alpha *= g->alpha;
    hittable = hittable && g->blocksRaycasts;
  }
  // An object without a RectTransform adds no item, but its children are still visited.
  if (auto* rt = o.getComponent<RectTransform>()) {
    for (const auto& c : o.components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (!g || !g->isActiveAndEnabled()) continue;
      UiDrawItem item;
      item.graphic = g;
      item.image = dynamic_cast<Image*>(g);
      item.text = dynamic_cast<Text*>(g);
      item.object = &o;
      item.screenRect = rt->screenRect();
      item.screenPivot = rt->screenPivot();
      item.rotation = rt->screenRotation();
      item.color = g->color;
      item.color.a *= alpha;
      item.scale = scale * o.lossyScale().y;
      item.hittable = hittable && g->raycastTarget;
      if (item.text) applyLook(interfaceLook(), item);
      out.push_back(item);
    }
  }
  // Children are added after their parent's own graphics and so are drawn over them.
  for (const auto& ch : o.children())
    if (ch.alive()) collect(*ch, alpha, hittable, scale, out);
}

}  // namespace

std::vector<UiDrawItem> collectUiDrawList(World& world) {
  std::vector<Canvas*> canvases = world.findComponents<Canvas>();
  // A canvas inside another canvas is drawn as part of it.
  canvases.erase(std::remove_if(canvases.begin(), canvases.end(),
                                [](Canvas* c) {
                                  // collect reaches an inner canvas through its parents; keeping
                                  // it in this list too would add its graphics twice.
                                  for (SceneObject* p = c->object()->parent(); p; p = p->parent())
                                    if (p->getComponent<Canvas>()) return true;
                                  return false;
                                }),
                 canvases.end());
  // The sort is stable, so canvases with equal sortOrder keep the order findComponents gave them.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  std::vector<UiDrawItem> out;
  for (Canvas* c : canvases)
    if (c->isActiveAndEnabled()) collect(*c->object(), 1.0f, true, c->scaleFactor(), out);
  return out;
}

}  // namespace qp
