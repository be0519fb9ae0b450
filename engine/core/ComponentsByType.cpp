#include "engine/core/ComponentsByType.h"

#include <algorithm>

namespace qp {

void ComponentsByType::add(Component* c) {
  if (c->filed_) return;
  c->filed_ = true;
  File*& file = byClass_[std::type_index(typeid(*c))];
  if (!file) {
    files_.push_back(std::make_unique<File>());
    file = files_.back().get();
  }
  auto& list = file->entries;
  if (list.empty() || list.back().seq < c->seq_) {
    list.push_back({c->seq_, c});
    return;
  }
  // Made before others of its class but joining the graph after them (a tree built detached).
  auto at = std::upper_bound(list.begin(), list.end(), c->seq_,
                             [](std::uint64_t s, const Entry& e) { return s < e.seq; });
  list.insert(at, {c->seq_, c});
}

void ComponentsByType::remove(Component* c) {
  if (!c->filed_) return;
  c->filed_ = false;
  auto found = byClass_.find(std::type_index(typeid(*c)));
  if (found == byClass_.end()) return;
  File& file = *found->second;
  auto& list = file.entries;
  auto it = std::lower_bound(list.begin(), list.end(), c->seq_,
                             [](const Entry& e, std::uint64_t s) { return e.seq < s; });
  if (it == list.end() || it->component != c) return;
  it->component = nullptr;
  // Squeezed once holes are half the file, so a removal costs a constant on average.
  if (++file.holes * 2 > list.size()) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return !e.component; }), list.end());
    file.holes = 0;
  }
}

}  // namespace qp
