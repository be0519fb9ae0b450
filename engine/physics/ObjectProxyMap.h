#pragma once
// From a scene object to the first of its colliders' records in the collision world (the
// others are chained from it), so that an object reported moved finds its colliders without
// asking each of its components what it is. An open-addressing hash table keyed by the object's
// address: a lookup is a multiply and, nearly always, one slot.
#include <cstdint>
#include <vector>

namespace qp {

class SceneObject;

class ObjectProxyMap {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  std::uint32_t find(const SceneObject* o) const {
    if (slots_.empty()) return kNone;
    for (std::size_t i = home(o);; i = (i + 1) & mask()) {
      if (slots_[i].key == o) return slots_[i].value;
      if (!slots_[i].key) return kNone;
    }
  }

  // Sets the object's first record; kNone removes the object.
  void set(const SceneObject* o, std::uint32_t value) {
    if (value == kNone) {
      erase(o);
      return;
    }
    if ((count_ + 1) * 2 > slots_.size()) grow();
    std::size_t i = home(o);
    while (slots_[i].key && slots_[i].key != o) i = (i + 1) & mask();
    if (!slots_[i].key) ++count_;
    slots_[i] = {o, value};
  }

  std::size_t size() const { return count_; }

 private:
  struct Slot {
    const SceneObject* key = nullptr;
    std::uint32_t value = kNone;
  };

  std::size_t mask() const { return slots_.size() - 1; }
  std::size_t home(const SceneObject* o) const {
    // Fibonacci hashing: the high bits of the product are well mixed even for aligned addresses.
    const std::uint64_t h = std::uint64_t(reinterpret_cast<std::uintptr_t>(o)) * 0x9E3779B97F4A7C15ull;
    return std::size_t(h >> (64 - bits_));
  }

  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    bits_ = old.empty() ? 4 : bits_ + 1;
    slots_.assign(std::size_t(1) << bits_, Slot{});
    count_ = 0;
    for (const Slot& s : old)
      if (s.key) set(s.key, s.value);
  }

  void erase(const SceneObject* o) {
    if (slots_.empty()) return;
    std::size_t i = home(o);
    while (slots_[i].key != o) {
      if (!slots_[i].key) return;
      i = (i + 1) & mask();
    }
    // Shift the following entries of the run back, so that no lookup stops early at the hole.
    for (std::size_t j = (i + 1) & mask(); slots_[j].key; j = (j + 1) & mask()) {
      const std::size_t h = home(slots_[j].key);
      // Entry j may move to i if its home does not lie cyclically in (i, j].
      const bool stays = i <= j ? (h > i && h <= j) : (h > i || h <= j);
      if (!stays) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = Slot{};
    --count_;
  }

  std::vector<Slot> slots_;
  int bits_ = 0;
  std::size_t count_ = 0;
};

}  // namespace qp
