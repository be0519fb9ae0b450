#pragma once
// A thread of a stand-in's own: the Android interface thread, an SDK's callback thread. It runs
// what is posted to it in posting order, and delayed steps when their time comes (an advert's
// length). stop() drops what has not run yet and joins; the destructor stops.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace qp::bridge {

class WorkerThread {
 public:
  using Task = std::function<void()>;
  explicit WorkerThread(std::string name);
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // False once stopped (the task is dropped).
  bool post(Task task) { return postAfter(std::chrono::milliseconds(0), std::move(task)); }
  bool postAfter(std::chrono::milliseconds delay, Task task);
  bool onThisThread() const { return std::this_thread::get_id() == thread_.get_id(); }
  const std::string& name() const { return name_; }
  void stop();

 private:
  using Clock = std::chrono::steady_clock;
  // Shared with the thread, which may outlive this object when it let go of it itself.
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    // By due time, then by posting order.
    std::multimap<std::pair<Clock::time_point, unsigned long long>, Task> tasks;
    unsigned long long posted = 0;
    bool stopping = false;
  };
  static void run(std::shared_ptr<State> s);
  std::string name_;
  std::shared_ptr<State> s_;
  std::thread thread_;
};

}  // namespace qp::bridge
