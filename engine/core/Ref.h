#pragma once
// Handles that never dangle. Objects and components point at each other everywhere, and any of
// them can be destroyed while others still point at it. A Ref keeps the target's memory alive
// (so its plain data stays readable) but tests as false once the target has been destroyed.
// Single-threaded by design: all game objects live on the main thread.
//
// A Ref also keeps its target as a RefTarget, so that one can be copied, tested and released
// where the target's class is only declared: a component's header can hold Refs to classes it
// merely names.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace qp {

class RefTarget {
 public:
  RefTarget() = default;
  RefTarget(const RefTarget&) = delete;
  RefTarget& operator=(const RefTarget&) = delete;
  virtual ~RefTarget() = default;

  bool isAlive() const { return alive_; }

  void retainRef() const { ++refs_; }
  void releaseRef() const {
    if (--refs_ == 0) delete this;
  }
  std::uint32_t refCount() const { return refs_; }

 protected:
  friend class World;
  friend class SceneManager;
  friend struct SceneAccess;
  void markDestroyed() { alive_ = false; }

 private:
  mutable std::uint32_t refs_ = 0;
  bool alive_ = true;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  explicit Ref(T* p) : p_(p), base_(p) { retain(); }
  Ref(const Ref& o) : p_(o.p_), base_(o.base_) { retain(); }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)), base_(std::exchange(o.base_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : p_(o.get()), base_(o.target()) { retain(); }
  ~Ref() { release(); }

  Ref& operator=(const Ref& o) {
    if (o.base_) o.base_->retainRef();
    release();
    p_ = o.p_;
    base_ = o.base_;
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) {
      release();
      p_ = std::exchange(o.p_, nullptr);
      base_ = std::exchange(o.base_, nullptr);
    }
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  // True only while the target exists and has not been destroyed.
  explicit operator bool() const { return base_ && base_->isAlive(); }
  bool alive() const { return base_ && base_->isAlive(); }
  // Points at something, destroyed or not: its data may still be read.
  bool isSet() const { return p_ != nullptr; }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  // The target if it is alive, else nullptr.
  T* live() const { return alive() ? p_ : nullptr; }

  void reset() {
    release();
    p_ = nullptr;
    base_ = nullptr;
  }
  const RefTarget* target() const { return base_; }

  template <class U>
  Ref<U> as() const {
    return Ref<U>(dynamic_cast<U*>(p_));
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.p_ == b.p_; }
  friend bool operator==(const Ref& a, const T* b) { return a.p_ == b; }

 private:
  void retain() {
    if (base_) base_->retainRef();
  }
  void release() {
    if (base_) base_->releaseRef();
  }
  T* p_ = nullptr;
  const RefTarget* base_ = nullptr;
};

template <class T, class... Args>
Ref<T> makeRef(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

// Tests whether a handle points at a live target; also works on raw pointers.
template <class T>
bool isAlive(const Ref<T>& r) {
  return r.alive();
}

}  // namespace qp
