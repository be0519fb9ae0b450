#pragma once
// The common base of the colliders that take part in trigger events and ray casts. A collider
// is a box in world space (bounds()), on one layer, a trigger or solid. Solid colliders get no
// contact response: the game stops its movers with ray casts, never by pushing.
//
// Trigger events go to every enabled component on both objects of a pair, as
// onTriggerEnter / onTriggerStay / onTriggerExit(Collider& other); see Physics.h for when.
#include <algorithm>
#include <string>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Layers.h"

namespace qp {

class Registry;
void registerEngineComponents(Registry& registry);

class Collider : public Component {
 public:
  // The world box now, from the object's current transform.
  virtual Bounds bounds() const = 0;

  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  // 0..31; values outside are taken as the nearest end.
  int layer() const { return std::clamp(layer_, 0, kLayerCount - 1); }
  void setLayer(int layer);
  // A collider's tag is its object's tag.
  const std::string& tag() const { return object()->tag(); }
  bool compareTag(std::string_view t) const { return object()->compareTag(t); }

 protected:
  // A subclass calls this when its shape changes, so the next test sees the new shape.
  void shapeChanged();

  void onEnable() final;
  void onDisable() final;
  void onDestroy() final;

 private:
  friend class Physics;
  friend void registerEngineComponents(Registry& registry);

  bool isTrigger_ = false;
  int layer_ = 0;
  int proxy_ = -1;  // the collision world's record of this collider, while it has one
};

}  // namespace qp
