#pragma once
// Where the parts of an interface item land on screen, in the game's screen pixels (origin
// bottom left, y up). The renderer turns the results into SDL's top-left coordinates last.
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace qp::app {

// The same rectangle counted from the top of a screen `screenHeight` pixels high, y down.
Rect toTopLeft(const Rect& r, float screenHeight);

// The largest rectangle of the picture's proportions inside `r`; the room left over is shared
// out as the pivot (fractions of `r`) says, so the picture stays at its pivot.
Rect keepAspect(const Rect& r, float pictureW, float pictureH, Vec2 pivot);

// The shown part of a filled image: where it goes on screen, and which part of the picture
// it shows, in fractions of the picture counted from its top left (as textures are).
struct FilledPart {
  Rect screen;
  Rect picture;
};
// Horizontal fills from the left, Vertical from the bottom.
FilledPart filledPart(const Rect& r, FillMethod method, float amount);

// Where a text block `w` by `h` pixels sits in `r` for an alignment, on whole pixels so that
// the glyphs stay sharp. A block larger than `r` spills out evenly, as the alignment says.
Rect placeText(const Rect& r, float w, float h, TextAnchor alignment);

}  // namespace qp::app
