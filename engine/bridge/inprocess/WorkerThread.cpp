#include "engine/bridge/inprocess/WorkerThread.h"

namespace qp::bridge {

WorkerThread::WorkerThread(std::string name)
    : name_(std::move(name)), s_(std::make_shared<State>()), thread_([s = s_] { run(s); }) {}

WorkerThread::~WorkerThread() { stop(); }

bool WorkerThread::postAfter(std::chrono::milliseconds delay, Task task) {
  {
    std::lock_guard lock(s_->mutex);
    if (!s_->stopping) {
      s_->tasks.emplace(std::make_pair(Clock::now() + delay, s_->posted++), std::move(task));
      s_->wake.notify_one();
      return true;
    }
  }
  return false;  // the task is dropped here, outside the lock
}

void WorkerThread::stop() {
  decltype(s_->tasks) dropped;
  {
    std::lock_guard lock(s_->mutex);
    s_->stopping = true;
    dropped.swap(s_->tasks);
    s_->wake.notify_one();
  }
  if (!thread_.joinable()) return;
  // The last owner of a stand-in may let it go from a step of this very thread.
  if (onThisThread()) thread_.detach();
  else thread_.join();
}

void WorkerThread::run(std::shared_ptr<State> s) {
  std::unique_lock lock(s->mutex);
  while (!s->stopping) {
    if (s->tasks.empty()) {
      s->wake.wait(lock);
      continue;
    }
    auto first = s->tasks.begin();
    if (first->first.first > Clock::now()) {
      s->wake.wait_until(lock, first->first.first);
      continue;
    }
    Task task = std::move(first->second);
    s->tasks.erase(first);
    lock.unlock();
    task();
    task = nullptr;  // its captures go before the next step, outside the lock
    lock.lock();
  }
}

}  // namespace qp::bridge
