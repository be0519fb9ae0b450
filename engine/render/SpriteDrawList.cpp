/*
 * Flattens two kinds of drawable into one sorted list. Renderers are appended first, then
 * particles, one item each, and the sort at the end orders them by sortingOrder and depth. Items
 * hold raw pointers to world objects, so the list is usable only while those objects live.
 */
#include "engine/render/SpriteDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace qp {

std::vector<SpriteDrawItem> collectSpriteDrawList(World& world) {
  std::vector<SpriteDrawItem> out;
  for (SpriteRenderer* r : world.findComponents<SpriteRenderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    SceneObject* o = r->object();
    const Vec3 scale = o->lossyScale();
    SpriteDrawItem item;
    item.object = o;
    item.renderer = r;
    item.picture = r->picture();
    item.center = o->position();
    // The size stays non-negative, as the scale's sign goes into mirrored: width 2 at scale -1.5
    // gives 3.
    item.size = {std::fabs(r->size.x * scale.x), std::fabs(r->size.y * scale.y)};
    // Looking the other way (a yaw of 180°) or a mirrored scale shows the picture flipped.
    item.mirrored = r->flipX != (o->right().x * scale.x < 0);
    item.color = r->color;
    item.sortingOrder = r->sortingOrder;
    out.push_back(std::move(item));
  }
  for (ParticleSystem* ps : world.findComponents<ParticleSystem>()) {
    if (!ps->isActiveAndEnabled()) continue;
    for (const auto& p : ps->particles()) {
      SpriteDrawItem item;
      item.object = ps->object();
      item.particles = ps;
      item.picture = ps->sprite;
      item.center = p.position;
      item.size = {ps->size, ps->size};
      item.color = ps->color;
      // The guard avoids a division by zero; age 0.25 of lifetime 1 leaves 0.75 of the alpha.
      if (ps->lifetime > 0) item.color.a *= std::clamp(1.0f - p.age / ps->lifetime, 0.0f, 1.0f);
      item.sortingOrder = ps->sortingOrder;
      out.push_back(std::move(item));
    }
  }
  // Stability keeps ties as appended, so renderers precede particles at equal order and depth.
  std::stable_sort(out.begin(), out.end(), [](const SpriteDrawItem& a, const SpriteDrawItem& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.center.z > b.center.z;
  });
  return out;
}

}  // namespace qp
