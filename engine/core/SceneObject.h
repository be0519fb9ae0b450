#pragma once
// A scene object: name, tag, active flag, transform, children and an ordered list of components.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace qp {

class Component;
class Scene;
class World;
// Component.h: a component that takes part in exactly the passes its class has hooks for.
template <class T, class... Args>
Ref<T> makeComponent(Args&&... args);

class SceneObject : public RefTarget {
 public:
  explicit SceneObject(std::string name = "Object");
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }

  // Own flag, and the flag of the whole chain of parents.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  World* world() const { return world_; }
  Scene* scene() const;
  // Destroyed or queued for destruction at the end of the frame.
  bool isDestroying() const { return destroying_ || !isAlive(); }

  // ---- transform ----
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    transformChanged();
  }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) {
    localRotation_ = q;
    transformChanged();
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    transformChanged();
  }
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vec3 d) { setLocalRotation(Quat::euler(d)); }

  Vec3 position() const;
  void setPosition(Vec3 world) {
    if (!parent_) setLocalPosition(world);  // a root's world position is its own one
    else setPositionUnderParent(world);
  }
  Quat rotation() const;
  void setRotation(Quat world);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vec3 d) { setRotation(Quat::euler(d)); }
  // World scale, ignoring rotation between the levels (the game only scales along axes).
  Vec3 lossyScale() const;
  Vec3 right() const { return rotation().rotate({1, 0, 0}); }
  Vec3 up() const { return rotation().rotate({0, 1, 0}); }
  Vec3 forward() const { return rotation().rotate({0, 0, 1}); }
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

  // A number the world's transform watcher keeps for this object, so that a report needs no
  // lookup (the collision world keeps the object's first collider record there).
  static constexpr std::uint32_t kNoWatcherSlot = 0xFFFFFFFFu;
  std::uint32_t watcherSlot() const { return watcherSlot_; }
  void setWatcherSlot(std::uint32_t slot) { watcherSlot_ = slot; }

  // ---- hierarchy ----
  SceneObject* parent() const { return parent_.get(); }
  // Moves this object under `parent` (nullptr: a root of its scene); keeps the world pose
  // when `keepWorld` is set.
  void setParent(SceneObject* parent, bool keepWorld = true);
  const std::vector<Ref<SceneObject>>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  SceneObject* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  std::size_t siblingIndex() const;
  // Direct child by name, or a path of names separated by '/'. Inactive objects count.
  SceneObject* findChild(std::string_view nameOrPath) const;
  SceneObject* root();
  // Names from the scene root down to this object, separated by '/'.
  std::string path() const;
  bool isChildOf(const SceneObject* ancestor) const;

  // ---- components ----
  const std::vector<Ref<Component>>& components() const { return components_; }
  template <class T, class... Args>
  T* addComponent(Args&&... args);
  // Adds a component made elsewhere (the scene loader); runs its callbacks if active.
  Component* attachComponent(Ref<Component> c);
  // Creation order of components, process-wide.
  static std::uint64_t nextComponentSequence();

  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  // Depth-first over this object and its descendants; only active ones unless asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  // This object, then its parents upward.
  template <class T>
  T* getComponentInParent() const;

  // Visits this object and all descendants depth-first, in child order.
  template <class F>
  void visit(F&& f);

 private:
  friend class World;
  friend class Scene;
  friend struct SceneAccess;
  using ActiveChanges = std::vector<std::pair<Ref<SceneObject>, bool>>;
  void propagateActive(bool parentActive);
  void markActive(bool parentActive, ActiveChanges& changed);
  static void deliverActiveChanges(const ActiveChanges& changed);
  // Tells the world's transform watcher, once per round, that this object moved.
  void transformChanged() {
    if (attached_ && world_) reportTransformChange();
  }
  void reportTransformChange();
  void setPositionUnderParent(Vec3 world);

  // What moving an object reads and writes comes first, in the object's first two cache lines.
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool attached_ = false;  // part of a world's live graph
  bool destroying_ = false;
  std::uint32_t watcherSlot_ = kNoWatcherSlot;
  std::uint64_t reportedRound_ = 0;  // the world's transform round this object last reported in
  World* world_ = nullptr;
  Ref<SceneObject> parent_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  std::vector<Ref<SceneObject>> children_;
  std::vector<Ref<Component>> components_;
  Ref<Scene> scene_;
  std::string name_;
  std::string tag_ = "Untagged";
};

}  // namespace qp

#include "engine/core/SceneObject.inl"
