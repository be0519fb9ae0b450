#pragma once
// Calls the trigger callbacks of components, which are protected members of Component.
#include <cstdint>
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
  // One half of that: the components of `receiver`'s object hear about `other`.
  static void sendTo(Kind kind, Collider& receiver, Collider& other, std::vector<Component*>& scratch);
  // How many components of the object would hear a stay now (active, enabled, not being
  // destroyed, of a class with a stay hook), and the first of them.
  static std::uint32_t stayHearers(const SceneObject& object, Component*& first);
  // The stay to one component known to hear stays, checked as sendTo checks each component.
  static void sendStay(Component& c, Collider& other);

 private:
  static void sendToObject(Kind kind, SceneObject* object, Collider& other, std::vector<Component*>& scratch);
  // Delivers to one component, unless it is no longer active and enabled.
  static void deliver(Kind kind, Component& c, Collider& other);
};

}  // namespace qp
