#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace qp {

namespace {
// Worlds alive, oldest first; the newest is the current one. A list rather than a chain of
// "previous" pointers, so worlds may end in any order.
std::vector<World*>& liveWorlds() {
  static std::vector<World*> worlds;
  return worlds;
}
constexpr double kTimeEpsilon = 1e-9;
World::ComponentReleaseHook g_releaseHook = nullptr;

// Over a copy, so that a system may add or remove systems while it runs. A world has a system
// or two: the copy is kept on the stack, as this runs in every physics step and every frame.
template <class S, class F>
void eachSystem(const std::vector<S*>& systems, F&& f) {
  constexpr std::size_t kOnStack = 4;
  if (systems.size() > kOnStack) {
    for (S* s : std::vector<S*>(systems)) f(*s);
    return;
  }
  S* copy[kOnStack];
  const std::size_t n = systems.size();
  std::copy(systems.begin(), systems.end(), copy);
  for (std::size_t i = 0; i < n; ++i) f(*copy[i]);
}
}  // namespace

World* World::current() { return liveWorlds().empty() ? nullptr : liveWorlds().back(); }

void World::setComponentReleaseHook(ComponentReleaseHook hook) { g_releaseHook = hook; }

World::World() {
  keepAlive_ = makeRef<Scene>("KeepAlive", -1, "");
  liveWorlds().push_back(this);
}

World::~World() {
  // Destroy everything with the usual callbacks, then drop what is left of the routines.
  for (const auto& s : scenes_list_)
    for (const auto& r : std::vector<Ref<SceneObject>>(s->roots_)) destroy(r.get());
  for (const auto& r : std::vector<Ref<SceneObject>>(keepAlive_->roots_)) destroy(r.get());
  flushDestroyed();
  // Every owner was disabled above, which stopped its routines; the scheduler drops any frame
  // still held when it goes.
  frameSystems_.clear();
  extensions_.clear();
  for (auto& s : scenes_list_) s->markDestroyed();
  scenes_list_.clear();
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

  // 1. work posted from other threads; finished loads become objects; first-active callbacks
  mainThread_.runPosted();
  eachSystem(frameSystems_, [&](FrameSystem& s) { s.frameBegins(*this); });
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

  // 3. per-frame callbacks, then routines waiting for frames, seconds, operations or conditions
  active_.forEach(ActiveComponents::kFrame, [](Component* c) { c->onFrame(); });
  routines_.resume(Tick::Frame);

  // 4. after-update callbacks
  active_.forEach(ActiveComponents::kLate, [](Component* c) { c->onLateFrame(); });

  // 5. destruction
  input_.endFrame();
  flushDestroyed();
  eachSystem(frameSystems_, [&](FrameSystem& s) { s.frameEnded(*this); });
}

void World::runPhysicsStep() {
  ++time_.physicsStepCount;
  time_.inPhysicsStep = true;
  active_.forEach(ActiveComponents::kStep, [](Component* c) { c->onPhysicsStep(); });
  routines_.resume(Tick::PhysicsStep);
  eachSystem(physics_, [&](PhysicsSystem& p) { p.physicsStep(*this); });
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
    active_.add(c);
    c->onEnable();
    if (!c->started_) pendingStart_.push_back(Ref<Component>(c));
  }
}

void World::componentDeactivated(Component* c) {
  if (!c->activeEnabled_) return;
  c->activeEnabled_ = false;
  active_.remove(c);
  if (c->routineCount_ > 0) routines_.stopAll(c);
  c->onDisable();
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
    fileComponents(*root);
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
  if (child->attached_) fileComponents(*child);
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
    if (activeScene_ == s) activeScene_ = scenes_list_.empty() ? Ref<Scene>() : scenes_list_.front();
  }
  scenesToForget_.clear();
  active_.settle();
}

void World::releaseComponent(Component* c) {
  if (c->routineCount_ > 0) routines_.stopAll(c);
  c->markDestroyed();
  byType_.remove(c);
  if (g_releaseHook) g_releaseHook(*c);
}

void World::fileComponents(SceneObject& root) {
  root.visit([&](SceneObject& o) {
    for (const auto& c : o.components_) byType_.add(c.get());
  });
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
  if (activeScene_.alive() && activeScene_->loaded_ && !activeScene_->unloading_) return activeScene_.get();
  for (const auto& s : scenes_list_)
    if (s->loaded_ && !s->unloading_) return s.get();
  return nullptr;
}

void World::setActiveScene(Scene* scene) { activeScene_ = Ref<Scene>(scene); }

Scene* World::addScene(std::string name, int buildIndex, std::string path) {
  Ref<Scene> s = makeRef<Scene>(std::move(name), buildIndex, std::move(path));
  scenes_list_.push_back(s);
  if (!activeScene()) activeScene_ = s;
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
void World::addFrameSystem(FrameSystem* system) { frameSystems_.push_back(system); }
void World::removeFrameSystem(FrameSystem* system) {
  frameSystems_.erase(std::remove(frameSystems_.begin(), frameSystems_.end(), system), frameSystems_.end());
}

}  // namespace qp
