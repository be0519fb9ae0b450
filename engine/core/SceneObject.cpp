/*
 * Keeps the object tree consistent while objects are switched on and off, moved, reparented and
 * searched. Activity is settled in two phases: flags are first written down the subtree and the
 * changes listed, then the world is told of each change so that it can run component callbacks.
 * World poses are not cached but worked out through the parent chain on every call, so their cost
 * grows with depth. Moves of attached objects are reported to the world's transform watcher, if it
 * has one.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace qp {

namespace {
std::uint64_t g_nextComponentSeq = 1;
}

std::uint64_t SceneObject::nextComponentSequence() { return g_nextComponentSeq++; }

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}
SceneObject::~SceneObject() = default;

Scene* SceneObject::scene() const { return scene_.get(); }

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Callbacks run below may drop the last other reference to this object.
  Ref<SceneObject> keep(this);
  propagateActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::propagateActive(bool parentActive) {
  ActiveChanges changed;
  markActive(parentActive, changed);
  deliverActiveChanges(changed);
}

// The whole subtree's flags are set before any component hears of it, so that a component
// activated with its object already sees its active children (a room collects its doors).
void SceneObject::markActive(bool parentActive, ActiveChanges& changed) {
  bool now = parentActive && activeSelf_ && attached_ && !destroying_;
  // Stopping here is enough for the subtree, as the children's flags depend on this one only
  // through `now`. Under an inactive parent, setActive(true) therefore changes just activeSelf_.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  changed.emplace_back(Ref<SceneObject>(this), now);
  for (auto& ch : children_)
    if (ch.alive() && ch->parent_.get() == this) ch->markActive(now, changed);
}

void SceneObject::deliverActiveChanges(const ActiveChanges& changed) {
  for (const auto& [o, now] : changed) {
    // Changed again by an earlier callback: that change delivered its own callbacks.
    if (!o.alive() || o->activeInHierarchy_ != now) continue;
    // Copies: callbacks may add components or children, or toggle this object again.
    std::vector<Ref<Component>> comps = o->components_;
    for (auto& c : comps) {
      // Checked per component: if the first of three switches the object off, the nested call has
      // delivered that, and the other two must not be activated from this stale entry.
      if (!c.alive() || o->activeInHierarchy_ != now) continue;
      if (now)
        o->world_->componentMaybeActivated(c.get());
      else
        o->world_->componentDeactivated(c.get());
    }
  }
}

Component* SceneObject::attachComponent(Ref<Component> c) {
  Component* raw = c.get();
  raw->object_ = Ref<SceneObject>(this);
  raw->seq_ = nextComponentSequence();
  components_.push_back(std::move(c));
  // Filed by type before activation, so the component's own callbacks run with it already listed.
  if (attached_ && world_) world_->byType_.add(raw);
  if (activeInHierarchy_) world_->componentMaybeActivated(raw);
  return raw;
}

// ---- transform ----

Vec3 SceneObject::position() const {
  return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void SceneObject::setPositionUnderParent(Vec3 world) { setLocalPosition(parent_->inverseTransformPoint(world)); }

Quat SceneObject::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void SceneObject::setRotation(Quat world) {
  // World rotation is parent * local, hence local is the parent's inverse * world, in that order.
  setLocalRotation(parent_ ? parent_->rotation().inverse() * world : world);
}

void SceneObject::reportTransformChange() {
  TransformWatcher* watcher = world_->transformWatcher();
  if (!watcher) return;
  // A childless object with a slot reports every move; others report once per round, so later
  // moves in that round are not passed on.
  if (watcherSlot_ != kNoWatcherSlot && children_.empty()) {
    watcher->transformChanged(*this);
    return;
  }
  if (reportedRound_ == world_->transformRound()) return;
  reportedRound_ = world_->transformRound();
  watcher->transformChanged(*this);
}

Vec3 SceneObject::lossyScale() const {
  return parent_ ? parent_->lossyScale().scaled(localScale_) : localScale_;
}

Vec3 SceneObject::transformPoint(Vec3 local) const {
  return rotation().rotate(local.scaled(lossyScale())) + position();
}

Vec3 SceneObject::inverseTransformPoint(Vec3 world) const {
  // Undoes transformPoint in reverse: translation, rotation, then scale. On an axis of scale 2 an
  // offset of 6 gives 3; on one of scale 0 it gives 0 instead of dividing by zero.
  Vec3 d = rotation().inverse().rotate(world - position());
  Vec3 s = lossyScale();
  auto safe = [](float v, float k) { return k != 0 ? v / k : 0.0f; };
  return {safe(d.x, s.x), safe(d.y, s.y), safe(d.z, s.z)};
}

// ---- hierarchy ----

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
  // Refusing itself and its own descendants keeps the tree free of cycles, on which the upward
  // walks would never end.
  if (parent == parent_.get() || parent == this || (parent && parent->isChildOf(this))) return;
  Ref<SceneObject> keep(this);
  // The pose must be read before the unlinking, as it depends on the old parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else if (scene_ && attached_) {
    auto& roots = scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
  }
  parent_ = Ref<SceneObject>(parent);
  if (parent) {
    parent->children_.push_back(keep);
    if (parent->scene_ != scene_) {
      visit([&](SceneObject& o) { o.scene_ = parent->scene_; });
    }
  } else if (scene_ && attached_) {
    scene_->roots_.push_back(keep);
  }
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
    auto safe = [](float v, float k) { return k != 0 ? v / k : 0.0f; };
    // World scale 6 under a parent of scale 2 becomes local 3. Written directly, as the
    // transformChanged() below reports it.
    localScale_ = {safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)};
  }
  transformChanged();
  if (attached_) propagateActive(parent ? parent->activeInHierarchy_ : true);
}

std::size_t SceneObject::siblingIndex() const {
  const auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return 0;
  for (std::size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].get() == this) return i;
  // Also the answer for an object not found in its list, so 0 does not prove it is first.
  return 0;
}

SceneObject* SceneObject::findChild(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    // "a/b" gives part "a" and leaves "b"; an empty path returns this object.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    const SceneObject* next = nullptr;
    for (const auto& ch : cur->children_)
      if (ch.alive() && !ch->destroying_ && ch->name_ == part) {
        // The first match is final: a later sibling of the same name is not tried if the rest of
        // the path fails.
        next = ch.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<SceneObject*>(cur);
}

SceneObject* SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_.get();
  return o;
}

std::string SceneObject::path() const {
  std::string p = name_;
  for (const SceneObject* o = parent_.get(); o; o = o->parent_.get()) p = o->name_ + "/" + p;
  return p;
}

// Strict: an object is not its own child, and a null ancestor gives false.
bool SceneObject::isChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = parent_.get(); o; o = o->parent_.get())
    if (o == ancestor) return true;
  return false;
}

}  // namespace qp
