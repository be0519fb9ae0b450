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
      return true;
    }
  }
  return false;  // the task is dropped here, outside the lock
}

bool MainThreadQueue::Poster::onMainThread() const {
  if (!shared_) return false;
  std::lock_guard lock(shared_->mutex);
  return shared_->mainThread == std::this_thread::get_id();
}

MainThreadQueue::MainThreadQueue() : shared_(std::make_shared<Poster::Shared>()) {}

MainThreadQueue::~MainThreadQueue() {
  std::vector<Task> dropped;
  std::lock_guard lock(shared_->mutex);
  shared_->closed = true;
  dropped.swap(shared_->tasks);
  // `dropped` goes after the lock is released (declared before it): a task's destructor may post.
}

std::size_t MainThreadQueue::pending() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->tasks.size();
}

std::size_t MainThreadQueue::runPosted() {
  std::vector<Task> batch;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->mainThread = std::this_thread::get_id();
    batch.swap(shared_->tasks);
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
    }
    throw;
  }
  return batch.size();
}

}  // namespace qp
