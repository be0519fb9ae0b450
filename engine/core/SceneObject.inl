#pragma once
// Template members of SceneObject (included from SceneObject.h).

namespace qp {

template <class T, class... Args>
T* SceneObject::addComponent(Args&&... args) {
  Ref<T> c = makeComponent<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  attachComponent(Ref<Component>(std::move(c)));
  return raw;
}

template <class T>
T* SceneObject::getComponent() const {
  for (const auto& c : components_)
    if (c.alive())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (c.alive())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (const auto& ch : children_)
    if (ch.alive())
      if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  const_cast<SceneObject*>(this)->visit([&](SceneObject& o) {
    if (!includeInactive && !o.activeInHierarchy()) return false;
    for (T* t : o.getComponents<T>()) out.push_back(t);
    return true;
  });
  return out;
}

template <class T>
T* SceneObject::getComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent())
    if (T* t = o->getComponent<T>()) return t;
  return nullptr;
}

// f(SceneObject&) returns false to skip the object's descendants (or void to visit all).
template <class F>
void SceneObject::visit(F&& f) {
  using R = decltype(f(*this));
  if constexpr (std::is_same_v<R, void>) {
    f(*this);
  } else {
    if (!f(*this)) return;
  }
  for (std::size_t i = 0; i < children_.size(); ++i) {
    Ref<SceneObject> ch = children_[i];
    if (ch.alive()) ch->visit(f);
  }
}

}  // namespace qp
