#pragma once
// A step of at most `delta` from `from` straight towards `to`, in float, every operation rounded
// on its own: the residents of the peer house must walk exactly as the peer's do, so this file is
// built without fused multiply-add (see CMakeLists.txt).
#include "engine/core/Math.h"

namespace qp::peerhouse {

Vec2 moveToward(Vec2 from, Vec2 to, float delta);

}  // namespace qp::peerhouse
