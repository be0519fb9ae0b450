#pragma once
// What the world shows, back to front: every enabled sprite renderer and every particle of
// every particle system on an active object, as a picture, a world rectangle and a colour.
// Lower sorting orders come first; within one order, farther (larger z) first; then hierarchy
// order. The front end draws the list through the main camera.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Color.h"

namespace qp {

class ParticleSystem;
class SceneObject;
class SpriteRenderer;
class World;

struct SpriteDrawItem {
  SceneObject* object = nullptr;
  const SpriteRenderer* renderer = nullptr;  // one of these two is set
  const ParticleSystem* particles = nullptr;
  std::string picture;
  Vec3 center;   // world position of the rectangle's centre
  Vec2 size;     // world units
  bool mirrored = false;  // drawn flipped left to right (flipX, a turned or mirrored object)
  Color color;   // a particle fades out over its life
  int sortingOrder = 0;
};

std::vector<SpriteDrawItem> collectSpriteDrawList(World& world);

}  // namespace qp
