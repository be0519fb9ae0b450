/*
 * Picks the picture to draw: a non-empty frame of an active animator wins, otherwise sprite is
 * returned.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/anim/Animator.h"

namespace qp {

const std::string& SpriteRenderer::picture() const {
  if (const Animator* a = getComponent<Animator>(); a && a->isActiveAndEnabled()) {
    const std::string& frame = a->currentSprite();
    if (!frame.empty()) return frame;
  }
  return sprite;
}

}  // namespace qp
