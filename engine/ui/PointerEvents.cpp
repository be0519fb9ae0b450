/*
 * Turns raw pointer positions into enter, exit, move, down, drag, up and click calls on interface
 * components. Each event is reported to the observer first; moves, presses and releases then go
 * through move(), which updates the pointer's record and its hover chain. A press stores its
 * targets in that record, and the release uses them to decide who gets the up and whether it is a
 * click. Leaving ends a press without a click and drops the record.
 */
#include "engine/ui/PointerEvents.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/UiDrawList.h"

namespace qp {

SceneObject* PointerEvents::hitTest(Vec2 screen) const {
  std::vector<UiDrawItem> items = collectUiDrawList(world_);
  // Walks the draw list backwards, because what is drawn last lies on top.
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->hittable && it->screenRect.contains(screen)) return it->object;
  return nullptr;
}

namespace {

// Innermost object first, root last. References rather than raw pointers let callers notice
// objects that a handler destroyed.
std::vector<Ref<SceneObject>> chainOf(SceneObject* o) {
  std::vector<Ref<SceneObject>> chain;
  for (; o; o = o->parent()) chain.push_back(Ref<SceneObject>(o));
  return chain;
}

bool contains(const std::vector<Ref<SceneObject>>& v, const Ref<SceneObject>& o) {
  return std::find(v.begin(), v.end(), o) != v.end();
}

// Every active, enabled handler of kind H on exactly this object.
template <class H, class F>
void eachHandlerOn(SceneObject* o, F&& f) {
  if (!o || !o->activeInHierarchy()) return;
  // Iterates over a copy, since a handler may add or remove components; each is checked again just
  // before its call.
  std::vector<Ref<Component>> comps = o->components();
  for (auto& c : comps)
    if (c.alive() && c->isActiveAndEnabled())
      if (H* h = dynamic_cast<H*>(c.get())) f(*h);
}

}  // namespace

void PointerEvents::updateHover(Pointer& p, PointerEventData& e) {
  std::vector<Ref<SceneObject>> now = chainOf(hitTest(e.position));
  std::vector<Ref<SceneObject>> before = std::move(p.hovered);
  // The new chain is stored before any handler runs. Exits then go from the innermost object
  // outward and enters from the outermost inward; a panel common to both chains gets neither, as
  // when the pointer passes between two of its buttons.
  p.hovered = now;
  for (auto& o : before)
    if (o.alive() && !contains(now, o))
      eachHandlerOn<PointerExitHandler>(o.get(), [&](PointerExitHandler& h) { h.onPointerExit(e); });
  for (auto it = now.rbegin(); it != now.rend(); ++it)
    if (!contains(before, *it))
      eachHandlerOn<PointerEnterHandler>(it->get(), [&](PointerEnterHandler& h) { h.onPointerEnter(e); });
}

void PointerEvents::pointerMove(Vec2 screen, int pointerId) {
  report(PointerObserver::Kind::Move, screen, pointerId);
  move(screen, pointerId);
}

// A down or an up moves the pointer first; that move is part of the event, not one of its own.
void PointerEvents::move(Vec2 screen, int pointerId) {
  Pointer& p = pointers_[pointerId];
  // The delta must be taken before the stored position is overwritten.
  PointerEventData e{pointerId, screen, screen - p.position, p.pressPosition};
  p.position = screen;
  updateHover(p, e);
  if (!p.hovered.empty())
    if (auto* h = findHandler<PointerMoveHandler>(p.hovered.front().get())) h->onPointerMove(e);
  if (p.pressed && p.dragTarget)
    if (auto* h = findHandler<DragHandler>(p.dragTarget.get())) h->onDrag(e);
}

void PointerEvents::pointerDown(Vec2 screen, int pointerId) {
  report(PointerObserver::Kind::Down, screen, pointerId);
  move(screen, pointerId);
  Pointer& p = pointers_[pointerId];
  p.pressed = true;
  p.pressPosition = screen;
  PointerEventData e{pointerId, screen, {}, screen};
  SceneObject* hit = p.hovered.empty() ? nullptr : p.hovered.front().get();
  SceneObject* at = nullptr;
  // Click, drag and down handlers are searched for separately, so one press can have three
  // different targets.
  p.clickTarget = findHandler<PointerClickHandler>(hit, &at) ? Ref<SceneObject>(at) : Ref<SceneObject>();
  at = nullptr;
  p.dragTarget = findHandler<DragHandler>(hit, &at) ? Ref<SceneObject>(at) : Ref<SceneObject>();
  at = nullptr;
  PointerDownHandler* down = findHandler<PointerDownHandler>(hit, &at);
  // Without a down handler the click target stands in, so the search for an up handler at release
  // starts there.
  p.pressTarget = down ? Ref<SceneObject>(at) : p.clickTarget;
  if (down) down->onPointerDown(e);
}

void PointerEvents::pointerUp(Vec2 screen, int pointerId) {
  report(PointerObserver::Kind::Up, screen, pointerId);
  auto found = pointers_.find(pointerId);
  if (found == pointers_.end() || !found->second.pressed) {
    move(screen, pointerId);
    return;
  }
  // Runs while the press still stands, so the drag target receives the final position before the
  // up.
  move(screen, pointerId);
  Pointer& p = pointers_[pointerId];
  PointerEventData e{pointerId, screen, {}, p.pressPosition};
  // The targets are copied out and cleared before handlers run, so an event fed in by a handler
  // finds this press already over.
  Ref<SceneObject> press = p.pressTarget, click = p.clickTarget;
  p.pressed = false;
  p.pressTarget.reset();
  p.clickTarget.reset();
  p.dragTarget.reset();
  if (press)
    if (auto* h = findHandler<PointerUpHandler>(press.get())) h->onPointerUp(e);
  // Tests again, as the up handler may have changed the interface. A click needs the same handling
  // object at press and release, so sliding from one button to another clicks neither.
  SceneObject* hit = hitTest(screen);
  SceneObject* at = nullptr;
  PointerClickHandler* ch = findHandler<PointerClickHandler>(hit, &at);
  if (ch && click && at == click.get()) ch->onPointerClick(e);
}

void PointerEvents::pointerLeave(int pointerId) {
  report(PointerObserver::Kind::Leave, {}, pointerId);
  auto found = pointers_.find(pointerId);
  if (found == pointers_.end()) return;
  if (found->second.pressed) {
    Pointer& p = found->second;
    PointerEventData e{pointerId, p.position, {}, p.pressPosition};
    Ref<SceneObject> press = p.pressTarget;
    p.pressed = false;
    if (press)
      if (auto* h = findHandler<PointerUpHandler>(press.get())) h->onPointerUp(e);
  }
  // Looked up afresh, because the up handler may have fed in events that removed the record.
  Pointer& p = pointers_[pointerId];
  PointerEventData e{pointerId, p.position, {}, p.pressPosition};
  for (auto& o : p.hovered)
    if (o.alive()) eachHandlerOn<PointerExitHandler>(o.get(), [&](PointerExitHandler& h) { h.onPointerExit(e); });
  pointers_.erase(pointerId);
}

}  // namespace qp
