#include "engine/core/MainThreadQueue.h"

#include <exception>
#include <iterator>

namespace qp {

bool MainThreadQueue::Poster::operator()(Task task) const {
  if (!shared_ || !task) return false;
  {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->closed) {
      shared_->tasks.push_back(std::move(task));
      shared_->waiting.store(shared_->tasks.size(), std::memory_order_release);
      return true;
    }
  }
  return false;  // the task is dropped here, outside the lock
}

bool MainThreadQueue::Poster::onMainThread() const {
  return shared_ && shared_->mainThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

MainThreadQueue::MainThreadQueue() : shared_(std::make_shared<Poster::Shared>()) {}

MainThreadQueue::~MainThreadQueue() {
  std::vector<Task> dropped;
  std::lock_guard lock(shared_->mutex);
  shared_->closed = true;
  dropped.swap(shared_->tasks);
  shared_->waiting.store(0, std::memory_order_relaxed);
  // `dropped` goes after the lock is released (declared before it): a task's destructor may post.
}

std::size_t MainThreadQueue::pending() const { return shared_->waiting.load(std::memory_order_acquire); }

std::size_t MainThreadQueue::runPosted() {
  shared_->mainThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
  // A task posted just now waits for the next call, as it would behind the lock.
  if (shared_->waiting.load(std::memory_order_acquire) == 0) return 0;
  std::vector<Task> batch;
  {
    std::lock_guard lock(shared_->mutex);
    batch.swap(shared_->tasks);
    shared_->waiting.store(0, std::memory_order_relaxed);
  }
  std::size_t i = 0;
  try {
    for (; i < batch.size(); ++i) batch[i]();
  } catch (...) {
    // The rest goes back in front of anything posted meanwhile, so nothing is lost or reordered.
    std::lock_guard lock(shared_->mutex);
    if (!shared_->closed) {
      std::vector<Task> rest(std::make_move_iterator(batch.begin() + std::ptrdiff_t(i) + 1),
                             std::make_move_iterator(batch.end()));
      rest.insert(rest.end(), std::make_move_iterator(shared_->tasks.begin()),
                  std::make_move_iterator(shared_->tasks.end()));
      shared_->tasks.swap(rest);
      shared_->waiting.store(shared_->tasks.size(), std::memory_order_release);
    }
    throw;
  }
  return batch.size();
}

}  // namespace qp
