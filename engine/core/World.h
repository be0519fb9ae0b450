#pragma once
// One running world: the live scene graph, its clocks, input, routines and the frame order.
//
// One frame, in this order (see World::frame):
//   1. work posted from other threads (mainThread()); the frame systems' start (scene loads
//      that finished parsing become objects); first-active callbacks
//   2. physics steps of the fixed step: per-step callbacks, routines waiting for a step,
//      physics systems (body moves, trigger events)
//   3. per-frame callbacks, then routines waiting for a frame, seconds, an operation, a
//      completion or a condition
//   4. after-update callbacks
//   5. objects queued for destruction are destroyed; the frame systems' end
// Within a phase components run in creation order over the pass's list (ActiveComponents), so
// callbacks may create, activate or destroy objects; destruction always waits for step 5.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/ActiveComponents.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentsByType.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace qp {

// A system that takes part in each physics step after the routines (collision, bodies).
class PhysicsSystem {
 public:
  virtual ~PhysicsSystem() = default;
  virtual void physicsStep(World& world) = 0;
};

// Told when an object of the live graph changes its transform (position, rotation, scale or
// parent), at most once per object between two calls of World::nextTransformRound; an object
// with no children that the watcher keeps a slot on (SceneObject::watcherSlot) at every change,
// so that what the watcher keeps for it can follow at once. Collision uses it to re-test only
// what moved; an object's descendants move with it unannounced.
class TransformWatcher {
 public:
  virtual ~TransformWatcher() = default;
  virtual void transformChanged(SceneObject& object) = 0;
};

// A system that takes part in each frame at its two ends: first thing, after the work posted
// from other threads, and last thing, after the destruction flush. The scene manager is one:
// loads that finished parsing become objects at the start, unloads report done at the end.
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void frameBegins(World& world) = 0;
  virtual void frameEnded(World& world) = 0;
};

// A facility of one world that lives outside the core (collision queries, scenes). Made on
// first use by World::extension<T>() and destroyed with the world, after its objects.
class WorldExtension {
 public:
  virtual ~WorldExtension() = default;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world most recently made and still alive (the app and the scenario runner have one).
  static World* current();

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  // Where other threads hand work to this world's main thread (MainThreadQueue.h).
  MainThreadQueue& mainThread() { return mainThread_; }

  // Runs one whole frame of `dt` real seconds.
  void frame(double dt);
  // Game time fed in and not yet used by a physics step. A replay restores it with the clocks,
  // so that its physics steps fall in the same frames as the recorded run's.
  double physicsAccumulator() const { return accumulator_; }
  void setPhysicsAccumulator(double seconds) { accumulator_ = seconds; }

  // ---- objects ----
  // Makes an active object at once, as a root of `scene` (default: the active scene) or as a
  // child of `parent`.
  SceneObject* createObject(std::string name, SceneObject* parent = nullptr, Scene* scene = nullptr);
  // Queues the object and its descendants for destruction at the end of the frame.
  void destroy(SceneObject* object);
  void destroy(Component* component);
  // Whether anything waits in the queue for destruction at the end of the frame.
  bool destructionQueued() const { return !destroyQueue_.empty() || !destroyComponentQueue_.empty(); }
  // Moves a root object into the scene that survives every load.
  void keepAlive(SceneObject* object);
  // First active object with this name (or '/'-separated path of names) in the loaded scenes.
  SceneObject* find(std::string_view nameOrPath) const;
  // Any object by path from its scene's root, active or not: "Scene:Path/To/Object" or "Path".
  SceneObject* findByPath(std::string_view path) const;

  // Components of class T or derived, enabled on active objects (or, with `includeInactive`,
  // any not being destroyed): those of the loaded scenes in creation order, then those kept
  // alive across loads. Answered from files kept by class, not by a walk.
  template <class T>
  T* findComponent(bool includeInactive = false) const {
    return byType_.first<T>(includeInactive, keepAlive_.get());
  }
  template <class T>
  std::vector<T*> findComponents(bool includeInactive = false) const {
    return byType_.all<T>(includeInactive, keepAlive_.get());
  }

  // ---- scenes ----
  Scene* activeScene() const;
  void setActiveScene(Scene* scene);
  const std::vector<Ref<Scene>>& loadedScenes() const { return scenes_list_; }
  Scene* keepAliveScene() const { return keepAlive_.get(); }
  Scene* addScene(std::string name, int buildIndex, std::string path);
  // Puts detached trees into the live graph as roots of `scene` (default: the active scene),
  // all of them first, then runs their callbacks in order.
  void attachRoots(std::vector<Ref<SceneObject>> roots, Scene* scene);
  // Runs the callbacks of a detached tree already placed under a live parent.
  void activateChild(SceneObject* child);
  // Queues every object of the scene for destruction and forgets the scene after the flush.
  void removeScene(Scene* scene);

  // ---- systems ----
  void addPhysicsSystem(PhysicsSystem* system);
  void removePhysicsSystem(PhysicsSystem* system);
  void addFrameSystem(FrameSystem* system);
  void removeFrameSystem(FrameSystem* system);
  // Told when any world destroys a component, after its callbacks: the scene layer lets go of
  // the references its registered fields hold, so that two objects pointing at each other (a
  // door and its brother) do not keep each other's memory.
  using ComponentReleaseHook = void (*)(Component& component);
  static void setComponentReleaseHook(ComponentReleaseHook hook);

  // ---- transform changes (one watcher at a time) ----
  void setTransformWatcher(TransformWatcher* watcher) { transformWatcher_ = watcher; }
  TransformWatcher* transformWatcher() const { return transformWatcher_; }
  // Objects report again after this.
  void nextTransformRound() { ++transformRound_; }
  std::uint64_t transformRound() const { return transformRound_; }

  // ---- extensions ----
  // The world's single T (constructed as T(World&)), made on first use.
  template <class T>
  T& extension();
  // The world's T if it has been made, else null.
  template <class T>
  T* findExtension() const;

  // ---- used by components ----
  RoutineScheduler& routines() { return routines_; }
  std::size_t routineCount() const { return routines_.count(); }
  void componentMaybeActivated(Component* c);
  void componentDeactivated(Component* c);
  // Changes whenever a component becomes active or inactive: caches of who listens to what
  // stay valid while it stays the same.
  std::uint64_t componentsVersion() const { return active_.version(); }
  std::size_t activeComponentCount() const { return active_.size(); }
  // Destroys everything queued now (normally the end of each frame).
  void flushDestroyed();

 private:
  friend class Component;
  friend class SceneObject;
  void runStarts();
  void runPhysicsStep();
  void destroyNow(SceneObject* object);
  void destroyComponentNow(Component* c);
  void releaseComponent(Component* c);
  // A tree joined the live graph: its components are filed by class.
  void fileComponents(SceneObject& root);
  Scene* ensureScene();
  template <class F>
  void visitAll(F&& f, bool includeInactive) const;

  Time time_;
  Input input_;
  // Declared early, so it goes late: the world's last callbacks may still post to it.
  MainThreadQueue mainThread_;
  std::vector<Ref<Scene>> scenes_list_;
  Ref<Scene> keepAlive_;
  Ref<Scene> activeScene_;

  ActiveComponents active_;
  ComponentsByType byType_;
  std::vector<Ref<Component>> pendingStart_;

  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;
  std::vector<Ref<Scene>> scenesToForget_;
  std::vector<PhysicsSystem*> physics_;
  std::vector<FrameSystem*> frameSystems_;

  RoutineScheduler routines_{time_};
  double accumulator_ = 0;

  TransformWatcher* transformWatcher_ = nullptr;
  std::uint64_t transformRound_ = 1;
  // Last, so that they go first: the objects destroyed above may still have called them.
  std::vector<std::pair<std::type_index, std::unique_ptr<WorldExtension>>> extensions_;
};

}  // namespace qp

#include "engine/core/World.inl"
