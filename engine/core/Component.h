#pragma once
// The base of everything attached to a scene object. The world calls the lifecycle moments
// below; a component overrides those it needs.
#include <cstdint>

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

  // Starts a routine owned by this component. It runs at once up to its first wait. Returns an
  // empty handle (and does not run it) when the component is not active and enabled.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();
  int runningRoutines() const { return routineCount_; }

 protected:
  // created: once, when the object is first active in the world (even if this is disabled)
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  // first active: once, before the first per-frame or per-physics-step call
  virtual void onStart() {}
  // The per-step and per-frame hooks. A class that does not override one is dropped from that
  // pass after its first call (so an override must not call these base versions).
  virtual void onPhysicsStep() { markIdle(kIdleStep); }
  virtual void onFrame() { markIdle(kIdleFrame); }
  virtual void onLateFrame() { markIdle(kIdleLate); }
  virtual void onTriggerEnter(Collider&) {}
  // Every physics step while a pair lasts; dropped like the hooks above when left empty.
  virtual void onTriggerStay(Collider&) { markIdle(kIdleStay); }
  virtual void onTriggerExit(Collider&) {}
  virtual void onDestroy() {}

 private:
  friend class World;
  static constexpr std::uint8_t kIdleStep = 1, kIdleFrame = 2, kIdleLate = 4, kIdleStay = 8;
  void markIdle(std::uint8_t hook);
  friend class SceneObject;
  friend class RoutineScheduler;
  friend class TriggerDispatch;
  friend struct SceneAccess;

  Ref<SceneObject> object_;
  std::uint64_t seq_ = 0;
  int routineCount_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool activeEnabled_ = false;
  bool destroying_ = false;
  bool listed_ = false;  // in the world's list of active components
  std::uint8_t idleHooks_ = 0;  // hooks this class leaves empty, learnt at their first call
};

}  // namespace qp
