#pragma once
// What the interface shows, in drawing order (back to front): every enabled image and text of
// every active canvas, with its screen rectangle, tilt and faded colour. The front end draws it;
// hit testing walks it from the front.
#include <string>
#include <vector>

#include "engine/ui/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace qp {

class World;
class SceneObject;

struct UiDrawItem {
  const Graphic* graphic = nullptr;
  const Image* image = nullptr;  // one of image and text is set
  const Text* text = nullptr;
  SceneObject* object = nullptr;
  Rect screenRect;
  Vec2 screenPivot;
  float rotation = 0;  // degrees counter-clockwise
  Color color;         // with the alpha of the canvas groups above
  float scale = 1;     // screen pixels per canvas unit (for font sizes)
  bool hittable = false;
};

std::vector<UiDrawItem> collectUiDrawList(World& world);

}  // namespace qp
