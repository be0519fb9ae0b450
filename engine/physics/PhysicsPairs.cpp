// The pair bookkeeping of the collision world: testing a changed collider against its
// neighbours, beginning and ending pairs, and keeping the list of pairs in creation order.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/physics/Physics.h"

namespace qp {

namespace {
// Up to this many pairs old and new, a collider's pairs are compared one by one.
constexpr std::size_t kFewPairs = 8;
// A box among more neighbours than this has little room to move: its test does not work out
// how much, and the next move tests it again.
constexpr int kRoomNeighbours = 16;
// A bound on the rounding of a test |ca - cb| <= ha + hb in float, relative to the size of the
// coordinates (the subtraction rounds by at most 2^-24 of it), with room to spare.
constexpr double kRounding = 1.0 / (1 << 20);

// Narrows [low, high] (per axis) to how far box a may move along each axis, box b standing
// still, before the test of the two could come out otherwise. Worked out exactly in double on
// the float values the test reads, where a's offset from b on an axis is e and the test allows
// |e| <= reach:
//   - overlapping: while each offset stays within [-reach, reach]. The float test says overlap
//     wherever the exact one does, so no allowance for rounding is needed here;
//   - apart: while one axis on which they are apart by more than the test's rounding stays
//     apart, which holds for any move away; the axis chosen is the one that lasts longest at
//     `pace` (how a moved since its last test: movers mostly keep their way);
//   - apart only within the rounding of the test, on every axis they are apart: the float test
//     may say either, so no move at all.
// False on NaN.
bool narrowRoom(const Bounds& a, const Bounds& b, const double pace[3], double low[3], double high[3]) {
  const float ca[3] = {a.center.x, a.center.y, a.center.z}, cb[3] = {b.center.x, b.center.y, b.center.z};
  const float ea[3] = {a.extents.x, a.extents.y, a.extents.z}, eb[3] = {b.extents.x, b.extents.y, b.extents.z};
  double e[3], reach[3];
  bool overlap = true;
  int apart = -1;  // the clearly apart axis chosen
  double best = -1, bestGap = 0;
  for (int k = 0; k < 3; ++k) {
    reach[k] = double(ea[k] + eb[k]);  // the sum as the test forms it, in float
    e[k] = double(ca[k]) - double(cb[k]);
    if (!std::isfinite(e[k]) || !std::isfinite(reach[k])) return false;
    const double gap = std::fabs(e[k]) - reach[k];
    if (gap <= 0) continue;
    overlap = false;
    if (gap <= kRounding * (std::fabs(double(ca[k])) + std::fabs(double(cb[k])))) continue;
    // How long it lasts: forever when not closing in, else the gap over the closing pace.
    const double closing = e[k] > 0 ? -pace[k] : pace[k];
    const double lasts = closing > 0 ? gap / closing : std::numeric_limits<double>::infinity();
    if (lasts > best || (lasts == best && gap > bestGap)) {
      best = lasts;
      bestGap = gap;
      apart = k;
    }
  }
  if (overlap) {
    for (int k = 0; k < 3; ++k) {
      low[k] = std::max(low[k], -reach[k] - e[k]);
      high[k] = std::min(high[k], reach[k] - e[k]);
    }
  } else if (apart >= 0) {
    if (e[apart] > 0) low[apart] = std::max(low[apart], reach[apart] - e[apart]);
    else high[apart] = std::min(high[apart], -reach[apart] - e[apart]);
  } else {
    for (int k = 0; k < 3; ++k) low[k] = high[k] = 0;
  }
  return true;
}

double magnitude(const Vec3& v) {
  return double(std::max(std::max(std::fabs(v.x), std::fabs(v.y)), std::fabs(v.z)));
}

// The first place in the sorted [first, first + n) whose entry is not before `x` (lower bound)
// or is after it (upper bound, `upper`), halving without a branch on the comparisons.
template <class T>
std::size_t boundIn(const T* first, std::size_t n, const T& x, bool upper) {
  if (n == 0) return 0;
  const T* base = first;
  while (n > 1) {
    const std::size_t half = n / 2;
    const bool before = upper ? !(x < base[half - 1]) : base[half - 1] < x;
    base += half * std::size_t(before);  // arithmetic, where a choice was compiled as a branch
    n -= half;
  }
  const bool before = upper ? !(x < *base) : *base < x;
  return std::size_t(base - first) + before;
}

// The float just above f (not NaN, not +infinity), as std::nextafter towards +infinity gives it,
// by a step of its bits: up for a positive one, down (towards zero) for a negative one. Inline,
// where the library's is a call: it runs six times at every full test.
float nextUp(float f) {
  if (f == 0) return std::numeric_limits<float>::denorm_min();
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
  return std::bit_cast<float>(f > 0 ? bits + 1 : bits - 1);
}

// The nearest float at or above / at or below v (finite: the room is always bounded).
float floatAtLeast(double v) {
  const float f = float(v);
  return double(f) < v ? nextUp(f) : f;
}
float floatAtMost(double v) {
  const float f = float(v);
  return double(f) > v ? -nextUp(-f) : f;
}
}  // namespace

std::uint64_t Physics::gridStamp(int layer) const {
  std::uint64_t stamp = 0;
  for (LayerMask layers = collide_[layer] & gridsInUse_; layers; layers &= layers - 1)
    stamp += layerVersions_[std::countr_zero(layers)];
  return stamp;
}

void Physics::updatePairs(std::uint32_t id) {
  Proxy& p = proxies_[id];
  const ProxyBox& pb = records_[id].box;
  std::vector<std::uint32_t>& found = scratchIds_;
  found.clear();
  TestMemo& memo = records_[id].memo;
  // How the box moved along each axis since its last test: which way it is going.
  Vec3& last = testedAt_[id];
  const double pace[3] = {double(pb.box.center.x) - double(last.x), double(pb.box.center.y) - double(last.y),
                          double(pb.box.center.z) - double(last.z)};
  last = pb.box.center;
  memo.valid = false;
  constexpr double kFar = std::numeric_limits<double>::infinity();
  double low[3] = {-kFar, -kFar, -kFar}, high[3] = {kFar, kFar, kFar};
  double reach = magnitude(pb.box.center) + magnitude(pb.box.extents);
  bool certain = true;  // the room is known: not too many neighbours, no NaN met
  int neighbours = 0;
  if (pb.listed) {
    // The memo keeps the cells looked into: the box may later move within them (into fewer of
    // them) and keep its pairs, as every box it could meet there has been seen.
    const CellRange& around = pb.cells;
    auto visit = [&](const PackedBox& q, int x, int y, bool big) {
      // Two boxes that share cells are taken in one of them: the cell of the larger of their
      // lower ends on each axis (where their overlap begins, if they overlap).
      const bool startCell = big || ((x == std::max(around.x0, q.x0)) & (y == std::max(around.y0, q.y0)));
      if (!startCell || q.id == id || !(pb.trigger || q.trigger) || q.object == pb.object) return;
      if (certain && ++neighbours <= kRoomNeighbours) {
        certain = narrowRoom(pb.box, q.box, pace, low, high);
        reach = std::max(reach, magnitude(q.box.center) + magnitude(q.box.extents));
      } else {
        certain = false;
      }
      if (pb.box.intersects(q.box)) found.push_back(q.id);
    };
    for (LayerMask layers = collide_[pb.layer] & gridsInUse_; layers; layers &= layers - 1) {
      const int layer = std::countr_zero(layers);
      if (packed_[layer].builtFor(layerVersions_[layer])) {
        packed_[layer].forEachIn(around, visit);
        continue;
      }
      grids_[layer]->forEachIn(around, [&](std::uint32_t qid, int x, int y, bool big) {
        const ProxyBox& q = records_[qid].box;
        visit(PackedBox{q.box, q.object, qid, q.cells.x0, q.cells.y0, q.trigger}, x, y, big);
      });
    }
    if (certain) {
      // The room is kept within the size of the coordinates compared, which bounds the
      // rounding of any test at a place in it (the difference of two coordinates rounds by at
      // most kRounding of their size); that much is taken off on each side.
      const double limit = std::max(1.0, reach);
      const double allowance = 2 * kRounding * (reach + limit);
      const float centre[3] = {pb.box.center.x, pb.box.center.y, pb.box.center.z};
      for (int k = 0; k < 3; ++k) {
        memo.low[k] = floatAtLeast(double(centre[k]) + std::max(low[k], -limit) + allowance);
        memo.high[k] = floatAtMost(double(centre[k]) + std::min(high[k], limit) - allowance);
      }
      memo.extents = pb.box.extents;
      memo.cells = around;
      memo.stamp = stamps_[pb.layer];
      memo.valid = true;
    }
  }
  if (found.empty() && p.partners.empty()) return;
  // A collider queued for destruction makes no new pair (settlePairs ends its old ones); with
  // nothing queued, no collider's flags need to be read for it.
  const bool queued = world_.destructionQueued();
  if (found.size() <= kFewPairs && p.partners.size() <= kFewPairs) {
    // A handful on each side (the usual case): compared directly, without marks.
    for (std::size_t i = p.partners.size(); i-- > 0;) {
      const Partner e = p.partners[i];
      if (std::find(found.begin(), found.end(), e.other) == found.end()) endPair(e.pair);
    }
    for (std::uint32_t qid : found) {
      bool paired = false;
      for (const Partner& e : p.partners) paired |= e.other == qid;
      if (!paired && !(queued && records_[qid].box.collider->isDestroying())) beginPair(id, qid);
    }
    return;
  }
  // Found now: marked `inSet`; those already paired are re-marked `kept`.
  const std::uint64_t inSet = nextMark(), kept = nextMark();
  for (std::uint32_t qid : found) marks_[qid] = inSet;
  // Backwards: ending a pair moves the list's last entry (already looked at) into its place.
  for (std::size_t i = p.partners.size(); i-- > 0;) {
    const Partner e = p.partners[i];
    if (marks_[e.other] == inSet) marks_[e.other] = kept;
    else endPair(e.pair);
  }
  for (std::uint32_t qid : found)
    if (marks_[qid] == inSet && !(queued && records_[qid].box.collider->isDestroying())) beginPair(id, qid);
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
  Pair& pr = pairs_[id];
  pr = Pair{};
  pr.seqA = proxies_[p].seq;
  pr.seqB = proxies_[q].seq;
  pr.a = p;
  pr.b = q;
  if (pairsHeardAt_ == world_.componentsVersion()) {
    pr.heard = staysHeard(p) || staysHeard(q);
    heardPairs_ += pr.heard;
  }
  proxies_[p].partners.push_back({q, id});
  proxies_[q].partners.push_back({p, id});
  added_.push_back(id);
  enters_.push_back({TriggerDispatch::Kind::Enter, pr.seqA, pr.seqB, proxies_[p].collider, proxies_[q].collider});
}

void Physics::endPair(std::uint32_t id) {
  Pair& pr = pairs_[id];
  pr.ended = true;
  ended_.push_back(id);
  if (pr.heard && pairsHeardAt_ == world_.componentsVersion()) --heardPairs_;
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
  exits_.push_back({TriggerDispatch::Kind::Exit, pr.seqA, pr.seqB, proxies_[pr.a].collider, proxies_[pr.b].collider});
}

// Moves the events of `from` to the end of events_, in the order of their pairs' colliders.
void Physics::appendInOrder(std::vector<Event>& from) {
  eventKeys_.clear();
  for (std::uint32_t i = 0; i < from.size(); ++i) eventKeys_.push_back({from[i].seqA, from[i].seqB, i});
  std::sort(eventKeys_.begin(), eventKeys_.end(), [](const EventKey& x, const EventKey& y) {
    return x.seqA != y.seqA ? x.seqA < y.seqA : x.seqB != y.seqB ? x.seqB < y.seqB : x.at < y.at;
  });
  for (const EventKey& k : eventKeys_) events_.push_back(std::move(from[k.at]));
  from.clear();
}

// Ends the pairs of colliders queued for destruction (they are disabled only at the end of the
// frame), takes ended pairs out of the list and puts the new ones in. While stays are heard the
// list is kept in creation order, the few changes of a step placed by binary search; while
// nobody hears them it is not: taking a pair out moves the last one into its place, a new pair
// goes to the end, and the stays put it in order if they come to need it (sortPairs).
void Physics::settlePairs() {
  // The pairs are looked through only while something waits to be destroyed.
  if (world_.destructionQueued()) {
    for (const Ordered& o : order_) {
      const Pair& pr = pairs_[o.pair];
      if (!pr.ended && (records_[pr.a].box.collider->isDestroying() || records_[pr.b].box.collider->isDestroying()))
        endPair(o.pair);
    }
  }
  const bool keepSorted = heardPairs_ > 0;
  if (keepSorted != keptSorted_) {
    if (keepSorted) sortPairs();
    else
      for (std::uint32_t i = 0; i < order_.size(); ++i) pairs_[order_[i].pair].at = i;
    keptSorted_ = keepSorted;
  }
  if (keptSorted_) settleSorted();
  else settleUnsorted();
}

void Physics::settleUnsorted() {
  for (std::uint32_t id : ended_) {
    Pair& pr = pairs_[id];
    if (!pr.listed) continue;  // begun in this step: not in the list yet
    const std::uint32_t at = pr.at;
    if (at + 1 != order_.size()) {
      order_[at] = order_.back();
      pairs_[order_[at].pair].at = at;
      orderSorted_ = false;
    }
    order_.pop_back();
    freePairs_.push_back(id);
  }
  ended_.clear();
  keepNewPairs();
  for (std::uint32_t id : added_) {
    pairs_[id].at = std::uint32_t(order_.size());
    order_.push_back(ordered(id));
    if (order_.size() > 1 && order_.back() < order_[order_.size() - 2]) orderSorted_ = false;
  }
  added_.clear();
}

// Of the pairs begun in this step, frees those that ended in it too and keeps the others in
// added_, to be listed.
void Physics::keepNewPairs() {
  std::size_t k = 0;
  for (std::uint32_t id : added_) {
    Pair& pr = pairs_[id];
    if (pr.ended) {
      freePairs_.push_back(id);
      continue;
    }
    pr.listed = true;
    added_[k++] = id;
  }
  added_.resize(k);
}

void Physics::settleSorted() {
  if (!ended_.empty()) {
    // The few ended pairs are found by a binary search each (those begun in this step are not
    // in the list yet) and the list closes up over them in one pass.
    std::vector<std::uint32_t>& at = scratchIds_;
    at.clear();
    for (std::uint32_t id : ended_) {
      if (!pairs_[id].listed) continue;
      const std::size_t i = boundIn(order_.data(), order_.size(), ordered(id), false);
      at.push_back(std::uint32_t(i));
      freePairs_.push_back(id);
    }
    ended_.clear();
    std::sort(at.begin(), at.end());
    std::size_t w = at.empty() ? order_.size() : at[0];
    for (std::size_t k = 0; k < at.size(); ++k) {
      const std::size_t end = k + 1 < at.size() ? at[k + 1] : order_.size();
      for (std::size_t r = at[k] + 1; r < end; ++r) order_[w++] = order_[r];
    }
    order_.resize(w);
  }
  keepNewPairs();
  const std::size_t k = added_.size();
  if (k == 0) return;
  std::sort(added_.begin(), added_.end(), [this](std::uint32_t x, std::uint32_t y) { return ordered(x) < ordered(y); });
  // The few new pairs go in from the last: each is placed by a binary search among the old
  // pairs before it, and the old pairs after it move up by the number of new ones still to come.
  std::size_t end = order_.size();
  order_.resize(end + k);
  for (std::size_t i = k; i-- > 0;) {
    const Ordered entry = ordered(added_[i]);
    const std::size_t at = boundIn(order_.data(), end, entry, true);
    std::move_backward(order_.begin() + at, order_.begin() + end, order_.begin() + end + i + 1);
    order_[at + i] = entry;
    end = at;
  }
  added_.clear();
}

// Puts the list of pairs in creation order, for the stays.
void Physics::sortPairs() {
  if (orderSorted_) return;
  std::sort(order_.begin(), order_.end());
  for (std::uint32_t i = 0; i < order_.size(); ++i) pairs_[order_[i].pair].at = i;
  orderSorted_ = true;
}

}  // namespace qp
