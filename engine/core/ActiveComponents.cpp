/*
 * Collects components that were switched on or off, then folds them into the per-pass lists in one
 * batch, keeping each list sorted by seq. sync() compares a component's present state with
 * passListed_, so only the net change counts. A pass begun inside another leaves the lists alone
 * and walks a sorted copy from nestedSnapshot().
 */
#include "engine/core/ActiveComponents.h"

#include <algorithm>

namespace qp {

namespace {
constexpr std::uint8_t kPassHooks = Component::kHookStep | Component::kHookFrame | Component::kHookLate;
}

void ActiveComponents::add(Component* c) {
  ++count_;
  ++version_;
  noteChange(c);
}

void ActiveComponents::remove(Component* c) {
  --count_;
  ++version_;
  noteChange(c);
}

void ActiveComponents::noteChange(Component* c) {
  // One entry is enough however often the component flips before sync() clears the flag. A
  // component with only the stay hook has no list here.
  if (!(c->hooks_ & kPassHooks) || c->changeNoted_) return;
  c->changeNoted_ = true;
  changed_.emplace_back(c);
}

void ActiveComponents::sync() {
  if (changed_.empty()) return;
  std::array<std::vector<Entry>, kPassCount> joining;
  std::array<bool, kPassCount> left{};
  for (const Ref<Component>& ref : changed_) {
    Component* c = ref.get();
    c->changeNoted_ = false;
    const bool listed = c->isAlive() && c->activeEnabled_;
    if (listed == c->passListed_) continue;  // switched and switched back
    c->passListed_ = listed;
    for (int p = 0; p < kPassCount; ++p) {
      if (!(c->hooks_ & hookOf(Pass(p)))) continue;
      if (listed) {
        joining[p].push_back({c->seq_, c});
        continue;
      }
      auto& list = lists_[p];
      auto it = std::lower_bound(list.begin(), list.end(), c->seq_,
                                 [](const Entry& e, std::uint64_t s) { return e.seq < s; });
      if (it != list.end() && it->component == c) {
        // Blanked rather than erased, so seq order holds for later searches and one sweep per pass
        // closes the gaps.
        it->component = nullptr;
        left[p] = true;
      }
    }
  }
  changed_.clear();
  auto bySeq = [](const Entry& a, const Entry& b) { return a.seq < b.seq; };
  for (int p = 0; p < kPassCount; ++p) {
    auto& list = lists_[p];
    if (left[p])
      list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return !e.component; }), list.end());
    auto& in = joining[p];
    if (in.empty()) continue;
    std::sort(in.begin(), in.end(), bySeq);
    // Joiners start at mid: with 2, 9 listed and 4, 12 joining, 9 > 4 calls for a merge; with 10,
    // 12 joining it is skipped.
    const std::size_t mid = list.size();
    list.insert(list.end(), in.begin(), in.end());
    // New components are usually the newest: then the lists are already in order.
    if (mid > 0 && list[mid - 1].seq > list[mid].seq)
      std::inplace_merge(list.begin(), list.begin() + std::ptrdiff_t(mid), list.end(), bySeq);
  }
}

std::vector<ActiveComponents::Entry> ActiveComponents::nestedSnapshot(Pass pass) const {
  std::vector<Entry> own;
  for (const Entry& e : lists_[pass])
    if (e.component->activeEnabled_) own.push_back(e);
  for (const Ref<Component>& ref : changed_) {
    Component* c = ref.get();
    // The loop above has already taken the listed ones, so passListed_ keeps them from appearing
    // twice.
    if (c->isAlive() && c->activeEnabled_ && !c->passListed_ && (c->hooks_ & hookOf(pass)))
      own.push_back({c->seq_, c});
  }
  std::sort(own.begin(), own.end(), [](const Entry& a, const Entry& b) { return a.seq < b.seq; });
  return own;
}

}  // namespace qp
