/*
 * Converts between world units and screen pixels and picks the main camera; the two conversions
 * are inverses through pixelsPerUnit, so change them together.
 */
#include "engine/render/Camera.h"

#include "engine/appsupport/Application.h"
#include "engine/core/World.h"

namespace qp {

// A 1080-pixel screen and size 5 give 1080 / 10 = 108 pixels per unit; a size of zero or less
// gives 1.
float Camera::pixelsPerUnit() const {
  return orthographicSize > 0 ? Application::global().screenHeight() / (2.0f * orthographicSize) : 1.0f;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const auto& app = Application::global();
  Vec3 c = object()->position();
  float ppu = pixelsPerUnit();
  return {app.screenWidth() * 0.5f + (world.x - c.x) * ppu, app.screenHeight() * 0.5f + (world.y - c.y) * ppu,
          world.z - c.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const auto& app = Application::global();
  Vec3 c = object()->position();
  float ppu = pixelsPerUnit();
  return {c.x + (screen.x - app.screenWidth() * 0.5f) / ppu, c.y + (screen.y - app.screenHeight() * 0.5f) / ppu,
          c.z + screen.z};
}

Camera* Camera::main() {
  World* w = World::current();
  if (!w) return nullptr;
  Camera* any = nullptr;
  for (Camera* c : w->findComponents<Camera>()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->object()->compareTag("MainCamera")) return c;
    // Remembers the first active camera as a fallback while the search for a tagged one goes on.
    if (!any) any = c;
  }
  return any;
}

}  // namespace qp
