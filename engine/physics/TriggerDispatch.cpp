#include "engine/physics/TriggerDispatch.h"

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

namespace qp {

void TriggerDispatch::send(Kind kind, Collider& a, Collider& b, std::vector<Component*>& scratch) {
  sendToObject(kind, a.object(), b, scratch);
  sendToObject(kind, b.object(), a, scratch);
}

void TriggerDispatch::sendTo(Kind kind, Collider& receiver, Collider& other, std::vector<Component*>& scratch) {
  sendToObject(kind, receiver.object(), other, scratch);
}

std::uint32_t TriggerDispatch::stayHearers(const SceneObject& object, Component*& first) {
  first = nullptr;
  if (object.isDestroying() || !object.activeInHierarchy()) return 0;
  std::uint32_t n = 0;
  for (const auto& c : object.components())
    if (c->activeEnabled_ && !c->isDestroying() && (c->hooks_ & Component::kHookStay)) {
      if (n++ == 0) first = c.get();
    }
  return n;
}

void TriggerDispatch::sendStay(Component& c, Collider& other) {
  if (c.isDestroying()) return;
  deliver(Kind::Stay, c, other);
}

void TriggerDispatch::deliver(Kind kind, Component& c, Collider& other) {
  if (!c.activeEnabled_) return;
  if (!c.started_) {
    // As in the world's own passes: the first-active callback comes before any other.
    c.started_ = true;
    c.onStart();
    if (!c.activeEnabled_) return;
  }
  switch (kind) {
    case Kind::Enter:
      c.onTriggerEnter(other);
      break;
    case Kind::Stay:
      c.onTriggerStay(other);
      break;
    case Kind::Exit:
      c.onTriggerExit(other);
      break;
  }
}

void TriggerDispatch::sendToObject(Kind kind, SceneObject* object, Collider& other, std::vector<Component*>& scratch) {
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
    if (c->isDestroying()) continue;
    // A class without a stay hook is not called for stays at all.
    if (kind == Kind::Stay && !(c->hooks_ & Component::kHookStay)) continue;
    deliver(kind, *c, other);
  }
  if (!onStack) scratch.resize(base);
}

}  // namespace qp
