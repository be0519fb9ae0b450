#pragma once
// Template members of World (included from World.h).

namespace qp {

template <class T>
T* World::findExtension() const {
  static_assert(std::is_base_of_v<WorldExtension, T>);
  const std::type_index type(typeid(T));
  for (auto& [t, e] : extensions_)
    if (t == type) return static_cast<T*>(e.get());
  return nullptr;
}

template <class T>
T& World::extension() {
  if (T* found = findExtension<T>()) return *found;
  auto made = std::make_unique<T>(*this);
  T& ref = *made;
  extensions_.emplace_back(std::type_index(typeid(T)), std::move(made));
  return ref;
}

template <class F>
void World::visitAll(F&& f, bool includeInactive) const {
  auto visitScene = [&](const Ref<Scene>& s) {
    if (!s.alive()) return;
    for (std::size_t i = 0; i < s->roots().size(); ++i) {
      Ref<SceneObject> r = s->roots()[i];
      if (!r.alive()) continue;
      r->visit([&](SceneObject& o) {
        if (o.isDestroying()) return false;
        if (!includeInactive && !o.activeInHierarchy()) return false;
        f(o);
        return true;
      });
    }
  };
  for (const auto& s : scenes_list_) visitScene(s);
  visitScene(keepAlive_);
}

}  // namespace qp
