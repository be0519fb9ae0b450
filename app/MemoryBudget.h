#pragma once
// Which cached rasters to let go of: the cache keeps what it has drawn until its bytes pass a
// budget, then drops the least recently drawn ones until they fit again. Whatever the current
// frame has drawn is never dropped, so a frame that needs more than the budget keeps it all
// (and the next frames, drawing less, shrink the cache again). Evicting by age in frames
// instead dropped pictures that were merely off screen for two seconds, and drew them again
// when they came back.
#include <cstdint>
#include <map>
#include <vector>

namespace qp::app {

template <class Key>
class MemoryBudget {
 public:
  explicit MemoryBudget(std::size_t budgetBytes) : budget_(budgetBytes) {}

  // A new entry, or one drawn again, in frame `frame`.
  void use(const Key& key, std::size_t bytes, std::uint64_t frame) {
    auto [it, fresh] = entries_.try_emplace(key, Entry{bytes, frame});
    if (!fresh) {
      total_ -= it->second.bytes;
      it->second = Entry{bytes, frame};
    }
    total_ += bytes;
  }
  void forget(const Key& key) {
    if (auto it = entries_.find(key); it != entries_.end()) {
      total_ -= it->second.bytes;
      entries_.erase(it);
    }
  }

  // The keys to drop now that frame `frame` is drawn, least recently used first; they are
  // forgotten here, the caller frees what they name.
  std::vector<Key> evict(std::uint64_t frame) {
    std::vector<Key> out;
    if (total_ <= budget_) return out;
    std::multimap<std::uint64_t, const Key*> byAge;
    for (const auto& [key, e] : entries_)
      if (e.lastUsed < frame) byAge.emplace(e.lastUsed, &key);
    std::size_t total = total_;
    for (const auto& [age, key] : byAge) {
      if (total <= budget_) break;
      total -= entries_.at(*key).bytes;
      out.push_back(*key);
    }
    for (const Key& k : out) forget(k);
    return out;
  }

  std::size_t totalBytes() const { return total_; }
  // The bytes of the entries frame `frame` used.
  std::size_t bytesUsedIn(std::uint64_t frame) const {
    std::size_t sum = 0;
    for (const auto& [key, e] : entries_)
      if (e.lastUsed == frame) sum += e.bytes;
    return sum;
  }
  std::size_t budgetBytes() const { return budget_; }
  void setBudget(std::size_t bytes) { budget_ = bytes; }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::size_t bytes = 0;
    std::uint64_t lastUsed = 0;
  };
  std::size_t budget_;
  std::size_t total_ = 0;
  std::map<Key, Entry> entries_;
};

}  // namespace qp::app
