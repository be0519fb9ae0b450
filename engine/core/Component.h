#pragma once
// The base of everything attached to a scene object. The world calls the lifecycle moments
// below; a component overrides those it needs.
//
// Which of the per-step, per-frame, after-update and stay hooks a class has is read off the
// class itself when a component is made (makeComponent, SceneObject::addComponent, the scene
// registry): a class that does not override one is never put into that pass, and one that does
// is called every time, whether or not its override calls the base version. Those four
// overrides are therefore public, so that the check can see them.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace qp {

class Collider;
class World;
struct Time;

class Component : public RefTarget {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject* object() const { return object_.get(); }
  World* world() const { return object_ ? object_->world() : nullptr; }
  const std::string& name() const { return object_->name(); }
  const Time& time() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const { return activeEnabled_; }
  // Destroyed or queued for destruction at the end of the frame.
  bool isDestroying() const { return destroying_ || !isAlive(); }
  // Creation order, which fixes the order of callbacks within a phase.
  std::uint64_t sequence() const { return seq_; }

  template <class T>
  T* getComponent() const { return object_->getComponent<T>(); }

  // The passes a component takes part in, as bits.
  enum Hook : std::uint8_t { kHookStep = 1, kHookFrame = 2, kHookLate = 4, kHookStay = 8, kAllHooks = 15 };
  std::uint8_t hooks() const { return hooks_; }

  // Starts a routine owned by this component. It runs at once up to its first wait. Returns an
  // empty handle (and does not run it) when the component is not active and enabled.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();
  int runningRoutines() const { return routineCount_; }

  // The pass hooks: per physics step, per frame, after all per-frame updates, and every
  // physics step while a trigger pair lasts. Public so that hooksOf<T>() can see overrides.
  virtual void onPhysicsStep() {}
  virtual void onFrame() {}
  virtual void onLateFrame() {}
  virtual void onTriggerStay(Collider&) {}

  // The passes T's class takes part in: the hooks it (or a base between it and Component)
  // overrides.
  template <class T>
  static constexpr std::uint8_t hooksOf();

 protected:
  // created: once, when the object is first active in the world (even if this is disabled)
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  // first active: once, before the first per-frame or per-physics-step call
  virtual void onStart() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onDestroy() {}

 private:
  friend class World;
  friend class ActiveComponents;
  friend class ComponentsByType;
  friend class SceneObject;
  friend class RoutineScheduler;
  friend class TriggerDispatch;
  friend struct SceneAccess;
  template <class T, class... Args>
  friend Ref<T> makeComponent(Args&&... args);

  Ref<SceneObject> object_;
  std::uint64_t seq_ = 0;
  int routineCount_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool activeEnabled_ = false;
  bool destroying_ = false;
  bool passListed_ = false;   // in the world's pass lists (ActiveComponents)
  bool changeNoted_ = false;  // ... which are to be brought up to date for it
  bool filed_ = false;        // in the world's files by class (ComponentsByType)
  // Made without makeComponent, a component is called in every pass: slower, never wrong.
  std::uint8_t hooks_ = kAllHooks;
};

template <class T>
constexpr std::uint8_t Component::hooksOf() {
  static_assert(std::is_base_of_v<Component, T>);
  constexpr bool visible = requires { &T::onPhysicsStep; &T::onFrame; &T::onLateFrame; &T::onTriggerStay; };
  static_assert(visible, "a component's onPhysicsStep, onFrame, onLateFrame and onTriggerStay overrides must be public");
  if constexpr (visible) {
    using Step = void (Component::*)();
    using Stay = void (Component::*)(Collider&);
    return (std::is_same_v<decltype(&T::onPhysicsStep), Step> ? 0 : kHookStep) |
           (std::is_same_v<decltype(&T::onFrame), Step> ? 0 : kHookFrame) |
           (std::is_same_v<decltype(&T::onLateFrame), Step> ? 0 : kHookLate) |
           (std::is_same_v<decltype(&T::onTriggerStay), Stay> ? 0 : kHookStay);
  } else {
    return kAllHooks;
  }
}

// Makes a component of class T that takes part in exactly the passes its class has hooks for.
template <class T, class... Args>
Ref<T> makeComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  Ref<T> c = makeRef<T>(std::forward<Args>(args)...);
  static constexpr std::uint8_t hooks = Component::hooksOf<T>();
  c->hooks_ = hooks;
  return c;
}

}  // namespace qp
