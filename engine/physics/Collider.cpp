#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace qp {

void Collider::setTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  shapeChanged();
}

void Collider::setLayer(int layer) {
  layer = std::clamp(layer, 0, kLayerCount - 1);
  if (layer_ == layer) return;
  layer_ = layer;
  shapeChanged();
}

void Collider::shapeChanged() {
  if (proxy_ < 0 || !world()) return;
  if (Physics* p = Physics::find(*world())) p->colliderChanged(*this);
}

void Collider::onEnable() { Physics::of(*world()).colliderChanged(*this); }

void Collider::onDisable() { shapeChanged(); }

// A collider destroyed while disabled has no disable to come: let the world drop its record.
void Collider::onDestroy() { shapeChanged(); }

}  // namespace qp
