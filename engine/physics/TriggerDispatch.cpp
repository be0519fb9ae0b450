#include "engine/physics/TriggerDispatch.h"

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

namespace qp {

void TriggerDispatch::send(Kind kind, Collider& a, Collider& b, std::vector<Component*>& scratch) {
  sendTo(kind, a.object(), b, scratch);
  sendTo(kind, b.object(), a, scratch);
}

void TriggerDispatch::sendTo(Kind kind, SceneObject* object, Collider& other, std::vector<Component*>& scratch) {
  if (!object || object->isDestroying() || !object->activeInHierarchy()) return;
  // A snapshot: callbacks may add components. Nothing is freed before the end of the frame, so
  // the pointers stay valid. Read by index, as a nested send may grow the scratch list.
  const std::size_t base = scratch.size();
  for (const auto& c : object->components()) scratch.push_back(c.get());
  const std::size_t end = scratch.size();
  for (std::size_t i = base; i < end; ++i) {
    Component* c = scratch[i];
    if (!c->activeEnabled_ || c->isDestroying()) continue;
    if (!c->started_) {
      // As in the world's own passes: the first-active callback comes before any other.
      c->started_ = true;
      c->onStart();
      if (!c->activeEnabled_) continue;
    }
    switch (kind) {
      case Kind::Enter:
        c->onTriggerEnter(other);
        break;
      case Kind::Stay:
        c->onTriggerStay(other);
        break;
      case Kind::Exit:
        c->onTriggerExit(other);
        break;
    }
  }
  scratch.resize(base);
}

}  // namespace qp
