#pragma once
// The one way in to the main thread. Work that finishes on another thread (a worker, a platform
// callback, an SDK stand-in) must never touch game state there: it posts a callable instead,
// and World::frame runs everything posted as its very first phase, on the main thread, in the
// order it was posted. A post after the world is gone is dropped.
//
//   MainThreadQueue::Poster post = world.mainThread().poster();   // on the main thread
//   std::thread([post] { ...; post([] { /* main thread */ }); }).detach();
//
// A task must carry no Ref or other single-threaded handle made on another thread; it is
// destroyed on the main thread once it has run (or, when dropped, wherever it was dropped).
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qp {

class MainThreadQueue {
 public:
  using Task = std::function<void()>;

  // A handle that any thread may copy, keep and post through. It outlives the queue safely.
  class Poster {
   public:
    Poster() = default;
    // False (and the task dropped) when the queue is closed or the poster is empty.
    bool operator()(Task task) const;
    // Whether the caller is on the thread that runs the queue's tasks.
    bool onMainThread() const;

   private:
    friend class MainThreadQueue;
    struct Shared;
    explicit Poster(std::shared_ptr<Shared> s) : shared_(std::move(s)) {}
    std::shared_ptr<Shared> shared_;
  };

  MainThreadQueue();
  // Closes the queue: what is still queued is dropped, later posts are refused.
  ~MainThreadQueue();
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  Poster poster() const { return Poster(shared_); }
  bool post(Task task) const { return poster()(std::move(task)); }

  // On the main thread: runs what was posted before the call, in posting order; what those
  // tasks post waits for the next call. A task that throws leaves the ones after it queued, in
  // their order, for the next call, and the exception goes on to the caller.
  std::size_t runPosted();
  // The thread that runs the tasks: the one that made the queue, until runPosted is called
  // from another.
  bool onMainThread() const { return poster().onMainThread(); }
  std::size_t pending() const;

 private:
  std::shared_ptr<Poster::Shared> shared_;
};

struct MainThreadQueue::Poster::Shared {
  mutable std::mutex mutex;
  std::vector<Task> tasks;  // under the mutex
  bool closed = false;      // under the mutex
  // How many tasks wait, so that a frame with nothing posted takes no lock.
  std::atomic<std::size_t> waiting{0};
  std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
};

}  // namespace qp
