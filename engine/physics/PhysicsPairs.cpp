// The pair bookkeeping of the collision world: testing a changed collider against its
// neighbours, beginning and ending pairs, and keeping the list of pairs in creation order.
#include <algorithm>
#include <iterator>

#include "engine/physics/Physics.h"

namespace qp {

void Physics::updatePairs(std::uint32_t id) {
  Proxy& p = proxies_[id];
  const ProxyBox& pb = boxes_[id];
  std::vector<std::uint32_t>& found = scratchIds_;
  found.clear();
  if (p.listed) {
    const LayerMask mask = collide_[p.layer];
    const Vec3 pMin = pb.box.min();
    for (int layer = 0; layer < kLayerCount; ++layer) {
      if (!(mask & layerBit(layer)) || !grids_[layer]) continue;
      const BroadphaseGrid& g = *grids_[layer];
      g.forEachIn(p.cells, [&](std::uint32_t qid, int x, int y, bool big) {
        const ProxyBox& q = boxes_[qid];
        if (qid == id || !(pb.trigger || q.trigger) || q.object == pb.object || !pb.box.intersects(q.box)) return;
        // Two boxes that share several cells are taken in one: where their overlap begins.
        if (!big) {
          const Vec3 qMin = q.box.min();
          if (x != g.cellOf(std::max(pMin.x, qMin.x)) || y != g.cellOf(std::max(pMin.y, qMin.y))) return;
        }
        found.push_back(qid);
      });
    }
  }
  // Found now: marked `inSet`; those already paired are re-marked `kept`.
  const std::uint64_t inSet = nextMark(), kept = nextMark();
  for (std::uint32_t qid : found) boxes_[qid].mark = inSet;
  // Backwards: ending a pair moves the list's last entry (already looked at) into its place.
  for (std::size_t i = p.partners.size(); i-- > 0;) {
    const Partner e = p.partners[i];
    if (boxes_[e.other].mark == inSet) boxes_[e.other].mark = kept;
    else endPair(e.pair);
  }
  // A collider queued for destruction makes no new pair; settlePairs ends its old ones.
  for (std::uint32_t qid : found)
    if (boxes_[qid].mark == inSet && !proxies_[qid].collider->isDestroying()) beginPair(id, qid);
}

void Physics::beginPair(std::uint32_t p, std::uint32_t q) {
  if (proxies_[q].seq < proxies_[p].seq) std::swap(p, q);
  std::uint32_t id;
  if (!freePairs_.empty()) {
    id = freePairs_.back();
    freePairs_.pop_back();
  } else {
    id = std::uint32_t(pairs_.size());
    pairs_.emplace_back();
  }
  pairs_[id] = {p, q, false};
  proxies_[p].partners.push_back({q, id});
  proxies_[q].partners.push_back({p, id});
  added_.push_back(id);
  enters_.push_back({TriggerDispatch::Kind::Enter, proxies_[p].collider, proxies_[q].collider});
}

void Physics::endPair(std::uint32_t id) {
  Pair& pr = pairs_[id];
  pr.ended = true;
  auto unlink = [id](std::vector<Partner>& list) {
    for (auto& e : list)
      if (e.pair == id) {
        e = list.back();
        list.pop_back();
        return;
      }
  };
  unlink(proxies_[pr.a].partners);
  unlink(proxies_[pr.b].partners);
  exits_.push_back({TriggerDispatch::Kind::Exit, proxies_[pr.a].collider, proxies_[pr.b].collider});
}

bool Physics::pairLess(std::uint32_t x, std::uint32_t y) const {
  const Pair &a = pairs_[x], &b = pairs_[y];
  const std::uint64_t a0 = proxies_[a.a].seq, b0 = proxies_[b.a].seq;
  return a0 != b0 ? a0 < b0 : proxies_[a.b].seq < proxies_[b.b].seq;
}

void Physics::sortEvents(std::vector<Event>& events) const {
  std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
    const std::uint64_t a0 = x.a->sequence(), b0 = y.a->sequence();
    return a0 != b0 ? a0 < b0 : x.b->sequence() < y.b->sequence();
  });
}

// Ends the pairs of colliders queued for destruction (they are disabled only at the end of the
// frame), drops ended pairs and merges the new ones in, keeping the list in creation order.
void Physics::settlePairs() {
  std::size_t w = 0;
  for (std::size_t r = 0; r < order_.size(); ++r) {
    const std::uint32_t id = order_[r];
    Pair& pr = pairs_[id];
    if (!pr.ended && (proxies_[pr.a].collider->isDestroying() || proxies_[pr.b].collider->isDestroying()))
      endPair(id);
    if (pr.ended) freePairs_.push_back(id);
    else order_[w++] = id;
  }
  order_.resize(w);
  if (added_.empty()) return;
  std::size_t k = 0;
  for (std::uint32_t id : added_) {
    if (pairs_[id].ended) freePairs_.push_back(id);
    else added_[k++] = id;
  }
  added_.resize(k);
  auto less = [this](std::uint32_t x, std::uint32_t y) { return pairLess(x, y); };
  std::sort(added_.begin(), added_.end(), less);
  std::vector<std::uint32_t>& merged = scratchIds_;
  merged.clear();
  merged.reserve(order_.size() + added_.size());
  std::merge(order_.begin(), order_.end(), added_.begin(), added_.end(), std::back_inserter(merged), less);
  order_.swap(merged);
  added_.clear();
}

}  // namespace qp
