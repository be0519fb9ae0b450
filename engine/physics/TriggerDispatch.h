#pragma once
// Calls the trigger callbacks of components, which are protected members of Component.
#include <vector>

namespace qp {

class Collider;
class Component;
class SceneObject;

class TriggerDispatch {
 public:
  enum class Kind { Exit, Enter, Stay };

  // One event of the pair (a, b): every active, enabled component of a's object hears about b,
  // then every one of b's object hears about a. Components queued for destruction are skipped,
  // and so is a component switched off by an earlier call of the same event. `scratch` holds
  // the snapshots of the component lists.
  static void send(Kind kind, Collider& a, Collider& b, std::vector<Component*>& scratch);
  // Whether any component of the object would hear a stay now.
  static bool hearsStays(const SceneObject& object);

 private:
  static void sendTo(Kind kind, SceneObject* object, Collider& other, std::vector<Component*>& scratch);
};

}  // namespace qp
