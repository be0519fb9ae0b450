#pragma once
// A picture in the world, centred on its object, `size` world units wide and high (times the
// object's scale). With an animator on the same object it shows the animator's current frame
// instead of `sprite` (while the animator has one). Disabled, it is not drawn.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Color.h"

namespace qp {

class SpriteRenderer : public Component {
 public:
  std::string sprite;  // a picture file relative to the content folder
  Color color{};
  bool flipX = false;
  int sortingOrder = 0;  // higher is drawn later, over lower
  Vec2 size{1, 1};

  // The picture to draw now.
  const std::string& picture() const;
};

}  // namespace qp
