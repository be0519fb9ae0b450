#include "engine/physics/TriggerDispatch.h"

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

namespace qp {

void TriggerDispatch::send(Kind kind, Collider& a, Collider& b, std::vector<Component*>& scratch) {
  sendTo(kind, a.object(), b, scratch);
  sendTo(kind, b.object(), a, scratch);
}

bool TriggerDispatch::hearsStays(const SceneObject& object) {
  if (object.isDestroying() || !object.activeInHierarchy()) return false;
  for (const auto& c : object.components())
    if (c->activeEnabled_ && !c->isDestroying() && (c->hooks_ & Component::kHookStay)) return true;
  return false;
}

void TriggerDispatch::sendTo(Kind kind, SceneObject* object, Collider& other, std::vector<Component*>& scratch) {
  if (!object || object->isDestroying() || !object->activeInHierarchy()) return;
  // A snapshot: callbacks may add components. Nothing is freed before the end of the frame, so
  // the pointers stay valid. An object's few components are copied to the stack; a long list
  // goes to the scratch list, read by index, as a nested send may grow it.
  constexpr std::size_t kOnStack = 8;
  const auto& list = object->components();
  Component* local[kOnStack];
  const bool onStack = list.size() <= kOnStack;
  const std::size_t base = onStack ? 0 : scratch.size();
  if (onStack) {
    for (std::size_t i = 0; i < list.size(); ++i) local[i] = list[i].get();
  } else {
    for (const auto& c : list) scratch.push_back(c.get());
  }
  const std::size_t end = onStack ? list.size() : scratch.size();
  for (std::size_t i = base; i < end; ++i) {
    Component* c = onStack ? local[i] : scratch[i];
    if (!c->activeEnabled_ || c->isDestroying()) continue;
    // A class without a stay hook is not called for stays at all.
    if (kind == Kind::Stay && !(c->hooks_ & Component::kHookStay)) continue;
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
  if (!onStack) scratch.resize(base);
}

}  // namespace qp
