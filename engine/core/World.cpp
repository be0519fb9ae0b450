#include "engine/core/World.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"

namespace qp {

namespace {
// Worlds alive, oldest first; the newest is the current one. A list rather than a chain of
// "previous" pointers, so worlds may end in any order.
std::vector<World*>& liveWorlds() {
  static std::vector<World*> worlds;
  return worlds;
}
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

World* World::current() { return liveWorlds().empty() ? nullptr : liveWorlds().back(); }

World::World() : scenes_(std::make_unique<SceneManager>(*this)) {
  keepAlive_ = makeRef<Scene>("KeepAlive", -1, "");
  liveWorlds().push_back(this);
}

World::~World() {
  // Destroy everything with the usual callbacks, then drop what is left of the routines.
  for (const auto& s : scenes_list_)
    for (const auto& r : std::vector<Ref<SceneObject>>(s->roots_)) destroy(r.get());
  for (const auto& r : std::vector<Ref<SceneObject>>(keepAlive_->roots_)) destroy(r.get());
  flushDestroyed();
  // Every owner was disabled above, which stopped its routines; drop any frame still held.
  for (auto& s : routines_)
    if (s->root) std::exchange(s->root, {}).destroy();
  routines_.clear();
  extensions_.clear();
  for (auto& s : scenes_list_) s->markDestroyed();
  scenes_list_.clear();
  scenes_.reset();
  auto& live = liveWorlds();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// ---------------------------------------------------------------- the frame

void World::frame(double dt) {
  if (dt < 0 || !std::isfinite(dt)) dt = 0;
  ++time_.frameCount;
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += dt;

  // 1. finished loads become objects; first-active callbacks
  scenes_->update();
  runStarts();

  // 2. physics steps on the fixed step of game time
  accumulator_ += time_.deltaTime;
  int steps = 0;
  while (accumulator_ + kTimeEpsilon >= time_.fixedDeltaTime && steps < time_.maxPhysicsStepsPerFrame) {
    accumulator_ -= time_.fixedDeltaTime;
    ++steps;
    runPhysicsStep();
  }
  // A frame that took too long drops the backlog rather than spiralling.
  if (accumulator_ + kTimeEpsilon >= time_.fixedDeltaTime) accumulator_ = 0;

  // 3. per-frame callbacks, then routines waiting for frames, seconds or operations
  forEachActive(Component::kIdleFrame, [](Component* c) { c->onFrame(); });
  resumeRoutines(false);

  // 4. after-update callbacks
  forEachActive(Component::kIdleLate, [](Component* c) { c->onLateFrame(); });

  // 5. destruction
  input_.endFrame();
  flushDestroyed();
  scenes_->afterFlush();
}

void World::runPhysicsStep() {
  ++time_.physicsStepCount;
  time_.inPhysicsStep = true;
  forEachActive(Component::kIdleStep, [](Component* c) { c->onPhysicsStep(); });
  resumeRoutines(true);
  for (PhysicsSystem* p : std::vector<PhysicsSystem*>(physics_)) p->physicsStep(*this);
  time_.fixedTime += time_.fixedDeltaTime;
  time_.inPhysicsStep = false;
}

void World::runStarts() {
  while (!pendingStart_.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStart_);
    for (auto& c : batch)
      if (c.alive() && c->activeEnabled_ && !c->started_) {
        c->started_ = true;
        c->onStart();
      }
  }
}

template <class F>
void World::forEachActive(std::uint8_t hook, F&& call) {
  compactActive();
  const int pass = std::countr_zero(unsigned(hook));  // kIdleStep, kIdleFrame, kIdleLate: 0, 1, 2
  // The pass's list is the snapshot: components made or switched on by its callbacks wait for the
  // next pass, which lists them anew (any change of the active components changes the version).
  // A pass run again from inside itself takes a snapshot of its own.
  std::vector<Component*> own;
  const bool shared = !passRunning_[pass];
  std::vector<Component*>& list = shared ? passLists_[pass] : own;
  if (!shared || passListsAt_[pass] != componentsVersion_) {
    list.clear();
    // Components whose class leaves this hook empty have had their first call (and their start).
    for (const auto& e : activeList_)
      if (!(e.idle & hook)) list.push_back(e.component);
    if (shared) passListsAt_[pass] = componentsVersion_;
  }
  struct Running {
    bool* flag;
    ~Running() {
      if (flag) *flag = false;
    }
  } running{shared ? &passRunning_[pass] : nullptr};
  if (shared) passRunning_[pass] = true;
  // By index: nothing changes the list while it runs. Objects are freed only at the flush, and
  // a freed component has changed the version before, so every pointer is still valid.
  for (std::size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!c->activeEnabled_) continue;
    if (!c->started_) {
      c->started_ = true;
      c->onStart();
      if (!c->activeEnabled_) continue;
    }
    call(c);
  }
}

// ---------------------------------------------------------------- active components

void World::componentMaybeActivated(Component* c) {
  SceneObject* o = c->object();
  if (!o->activeInHierarchy_ || c->isDestroying()) return;
  if (!c->created_) {
    c->created_ = true;
    c->onCreate();
    if (!o->activeInHierarchy_ || c->isDestroying()) return;
  }
  if (c->enabled_ && !c->activeEnabled_) {
    c->activeEnabled_ = true;
    addToActive(c);
    c->onEnable();
    if (!c->started_) pendingStart_.push_back(Ref<Component>(c));
  }
}

void World::componentDeactivated(Component* c) {
  if (!c->activeEnabled_) return;
  c->activeEnabled_ = false;
  removeFromActive(c);
  if (c->routineCount_ > 0) stopAllRoutines(c);
  c->onDisable();
}

void World::addToActive(Component* c) {
  ++componentsVersion_;
  if (!activeList_.empty() && activeList_.back().seq > c->seq_) activeSorted_ = false;
  activeList_.push_back({c->seq_, c, c->idleHooks_});
}

void World::removeFromActive(Component* c) {
  ++componentsVersion_;
  if (!activeSorted_) compactActive();
  auto it = std::lower_bound(activeList_.begin(), activeList_.end(), c->seq_,
                             [](const ActiveEntry& e, std::uint64_t s) { return e.seq < s; });
  // A component switched off and on again before the next compaction has its hole and its new
  // entry under the same sequence: look past the hole.
  for (; it != activeList_.end() && it->seq == c->seq_; ++it)
    if (it->component == c) {
      it->component = nullptr;
      ++activeHoles_;
      return;
    }
}

void World::compactActive() {
  if (activeHoles_) {
    activeList_.erase(std::remove_if(activeList_.begin(), activeList_.end(),
                                     [](const ActiveEntry& e) { return e.component == nullptr; }),
                      activeList_.end());
    activeHoles_ = 0;
  }
  if (!activeSorted_) {
    std::stable_sort(activeList_.begin(), activeList_.end(),
                     [](const ActiveEntry& a, const ActiveEntry& b) { return a.seq < b.seq; });
    activeSorted_ = true;
  }
  if (idleHooksLearnt_) {
    for (auto& e : activeList_) e.idle = e.component->idleHooks_;
    idleHooksLearnt_ = false;
  }
}

std::size_t World::activeComponentCount() const { return activeList_.size() - activeHoles_; }

// ---------------------------------------------------------------- routines

RoutineHandle World::startRoutine(Component* owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  auto st = std::make_unique<RoutineState>();
  st->owner = owner;
  st->root = h;
  st->current = h;
  st->id = nextRoutineId_++;
  h.promise().state = st.get();
  ++owner->routineCount_;
  RoutineState* raw = st.get();
  routines_.push_back(std::move(st));
  resumeRoutine(raw);
  return {raw->id};
}

void World::resumeRoutine(RoutineState* s) {
  s->wait = WaitKind::None;
  s->operation.reset();
  s->running = true;
  s->current.resume();
  s->running = false;
  if (s->stopped || s->root.done()) {
    std::exception_ptr error = s->root.done() ? s->root.promise().error : nullptr;
    finishRoutine(s);
    if (error) std::rethrow_exception(error);
  }
}

void World::finishRoutine(RoutineState* s) {
  retireRoutine(s);
  if (s->root) {
    Routine::Handle h = std::exchange(s->root, {});
    h.destroy();  // destroys nested routines too: they live in their parents' frames
  }
  routinesFinished_ = true;
}

void World::retireRoutine(RoutineState* s) {
  if (s->retired) return;
  s->retired = true;
  s->stopped = true;
  --s->owner->routineCount_;
}

void World::stopRoutineState(RoutineState* s) {
  if (s->retired) return;
  retireRoutine(s);
  // A routine that stops itself runs on to its next wait; its frame goes when it suspends.
  if (!s->running) finishRoutine(s);
}

void World::stopRoutine(Component* owner, RoutineHandle handle) {
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    RoutineState* s = routines_[i].get();
    if (s && s->owner == owner && s->id == handle.id) stopRoutineState(s);
  }
}

void World::stopAllRoutines(Component* owner) {
  for (std::size_t i = 0; i < routines_.size() && owner->routineCount_ > 0; ++i) {
    RoutineState* s = routines_[i].get();
    if (s && s->owner == owner) stopRoutineState(s);
  }
}

std::size_t World::routineCount() const {
  std::size_t n = 0;
  for (const auto& s : routines_)
    if (s && !s->retired) ++n;
  return n;
}

void World::resumeRoutines(bool physics) {
  const std::size_t n = routines_.size();  // routines started during the pass wait for the next
  for (std::size_t i = 0; i < n; ++i) {
    RoutineState* s = routines_[i].get();
    if (s->retired || s->running) continue;
    bool ready = false;
    switch (s->wait) {
      case WaitKind::PhysicsStep:
        ready = physics && s->mark < time_.physicsStepCount;
        break;
      case WaitKind::Frame:
        ready = !physics && s->mark < time_.frameCount;
        break;
      case WaitKind::Seconds:
        ready = !physics && s->mark < time_.frameCount && time_.time + kTimeEpsilon >= s->until;
        break;
      case WaitKind::RealSeconds:
        ready = !physics && s->mark < time_.frameCount && time_.unscaledTime + kTimeEpsilon >= s->until;
        break;
      case WaitKind::Operation:
        ready = !physics && (!s->operation || s->operation->isDone());
        break;
      case WaitKind::None:
        break;
    }
    if (ready) resumeRoutine(s);
  }
  if (routinesFinished_) {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::unique_ptr<RoutineState>& s) { return s->retired && !s->root; }),
                    routines_.end());
    routinesFinished_ = false;
  }
}

// ---------------------------------------------------------------- objects

Scene* World::ensureScene() {
  if (Scene* s = activeScene()) return s;
  return addScene("Untitled", -1, "");
}

SceneObject* World::createObject(std::string name, SceneObject* parent, Scene* scene) {
  Ref<SceneObject> o = makeRef<SceneObject>(std::move(name));
  o->world_ = this;
  if (parent) {
    o->scene_ = parent->scene_;
    o->parent_ = Ref<SceneObject>(parent);
    o->attached_ = parent->attached_;
    parent->children_.push_back(o);
    o->propagateActive(parent->activeInHierarchy_);
    return o.get();
  }
  SceneObject* raw = o.get();
  attachRoots({std::move(o)}, scene);
  return raw;
}

void World::attachRoots(std::vector<Ref<SceneObject>> roots, Scene* scene) {
  if (!scene) scene = ensureScene();
  for (auto& root : roots) {
    root->visit([&](SceneObject& o) {
      o.world_ = this;
      o.scene_ = Ref<Scene>(scene);
      o.attached_ = true;
    });
    root->parent_.reset();
    scene->roots_.push_back(root);
  }
  // All trees are marked active before any component hears of it: a scene's objects all exist
  // and are active when the first of them is created.
  SceneObject::ActiveChanges changed;
  for (auto& root : roots)
    if (root.alive() && !root->isDestroying()) root->markActive(true, changed);
  SceneObject::deliverActiveChanges(changed);
}

void World::activateChild(SceneObject* child) {
  SceneObject* parent = child->parent();
  if (!parent) return;
  child->visit([&](SceneObject& o) {
    o.world_ = this;
    o.scene_ = parent->scene_;
    o.attached_ = parent->attached_;
  });
  child->propagateActive(parent->activeInHierarchy_);
}

void World::destroy(SceneObject* object) {
  if (!object || object->isDestroying()) return;
  // Every object of the tree is queued, not only its root: one moved out of the tree before the
  // flush still goes (the root's pass has already destroyed the others when their turn comes).
  object->visit([&](SceneObject& o) {
    if (!o.destroying_) destroyQueue_.push_back(Ref<SceneObject>(&o));
    o.destroying_ = true;
    for (auto& c : o.components_) c->destroying_ = true;
  });
}

void World::destroy(Component* component) {
  if (!component || component->isDestroying()) return;
  component->destroying_ = true;
  destroyComponentQueue_.push_back(Ref<Component>(component));
}

void World::keepAlive(SceneObject* object) {
  if (!object || object->isDestroying()) return;
  SceneObject* r = object->root();
  Scene* from = r->scene();
  if (from == keepAlive_.get()) return;
  Ref<SceneObject> keep(r);
  if (from) {
    auto& roots = from->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), r), roots.end());
  }
  r->visit([&](SceneObject& o) { o.scene_ = keepAlive_; });
  keepAlive_->roots_.push_back(keep);
}

void World::flushDestroyed() {
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponentQueue_);
    for (auto& c : comps) destroyComponentNow(c.get());
    std::vector<Ref<SceneObject>> objs;
    objs.swap(destroyQueue_);
    for (auto& o : objs) destroyNow(o.get());
  }
  for (auto& s : scenesToForget_) {
    scenes_list_.erase(std::remove(scenes_list_.begin(), scenes_list_.end(), s), scenes_list_.end());
    s->loaded_ = false;
    s->markDestroyed();
    if (active_ == s) active_ = scenes_list_.empty() ? Ref<Scene>() : scenes_list_.front();
  }
  scenesToForget_.clear();
}

void World::releaseComponent(Component* c) {
  if (c->routineCount_ > 0) stopAllRoutines(c);
  c->markDestroyed();
  // References the component held through its registered fields go now, so that two objects
  // pointing at each other (a door and its brother) do not keep each other's memory.
  Registry::global().clearReferences(*c);
}

void World::destroyComponentNow(Component* c) {
  if (!c->isAlive()) return;
  Ref<Component> keep(c);
  componentDeactivated(c);
  if (c->created_) c->onDestroy();
  releaseComponent(c);
  auto& list = c->object()->components_;
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
}

void World::destroyNow(SceneObject* object) {
  if (!object->isAlive()) return;
  Ref<SceneObject> keep(object);
  // Disabled callbacks first (top down), then destroyed callbacks, then unlink.
  object->attached_ = false;
  object->propagateActive(false);
  std::vector<Ref<SceneObject>> all;
  object->visit([&](SceneObject& o) { all.push_back(Ref<SceneObject>(&o)); });
  for (auto& o : all) {
    for (auto& c : std::vector<Ref<Component>>(o->components_)) {
      componentDeactivated(c.get());
      if (c->created_ && c->isAlive()) c->onDestroy();
    }
  }
  if (SceneObject* p = object->parent()) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), object), sib.end());
  } else if (Scene* s = object->scene()) {
    auto& roots = s->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), object), roots.end());
  }
  for (auto& o : all) {
    for (auto& c : o->components_) releaseComponent(c.get());
    o->attached_ = false;
    o->activeInHierarchy_ = false;
    o->markDestroyed();
  }
  // Break the owning links; what others still hold stays readable. A child still alive here
  // was put under the tree by its own destroyed callbacks: it goes in the next round.
  for (auto& o : all) {
    o->components_.clear();
    for (auto& ch : o->children_)
      if (ch->isAlive()) destroy(ch.get());
    o->children_.clear();
  }
}

// ---------------------------------------------------------------- finding

SceneObject* World::find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    SceneObject* o = findByPath(nameOrPath);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  SceneObject* found = nullptr;
  visitAll(
      [&](SceneObject& o) {
        if (!found && o.name() == nameOrPath) found = &o;
      },
      false);
  return found;
}

SceneObject* World::findByPath(std::string_view path) const {
  std::string_view sceneName;
  if (auto colon = path.find(':'); colon != std::string_view::npos) {
    sceneName = path.substr(0, colon);
    path = path.substr(colon + 1);
  }
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  auto search = [&](const Ref<Scene>& s) -> SceneObject* {
    if (!s.alive() || (!sceneName.empty() && s->name() != sceneName)) return nullptr;
    for (const auto& r : s->roots_)
      if (r.alive() && !r->isDestroying() && r->name() == first)
        if (SceneObject* o = rest.empty() ? r.get() : r->findChild(rest)) return o;
    return nullptr;
  };
  for (const auto& s : scenes_list_)
    if (SceneObject* o = search(s)) return o;
  return search(keepAlive_);
}

// ---------------------------------------------------------------- scenes

Scene* World::activeScene() const {
  if (active_.alive() && active_->loaded_ && !active_->unloading_) return active_.get();
  for (const auto& s : scenes_list_)
    if (s->loaded_ && !s->unloading_) return s.get();
  return nullptr;
}

void World::setActiveScene(Scene* scene) { active_ = Ref<Scene>(scene); }

Scene* World::addScene(std::string name, int buildIndex, std::string path) {
  Ref<Scene> s = makeRef<Scene>(std::move(name), buildIndex, std::move(path));
  scenes_list_.push_back(s);
  if (!activeScene()) active_ = s;
  return s.get();
}

void World::removeScene(Scene* scene) {
  if (!scene || scene->unloading_ || scene == keepAlive_.get()) return;
  scene->unloading_ = true;
  for (const auto& r : std::vector<Ref<SceneObject>>(scene->roots_)) destroy(r.get());
  scenesToForget_.push_back(Ref<Scene>(scene));
}

void World::addPhysicsSystem(PhysicsSystem* system) { physics_.push_back(system); }
void World::removePhysicsSystem(PhysicsSystem* system) {
  physics_.erase(std::remove(physics_.begin(), physics_.end(), system), physics_.end());
}

}  // namespace qp
