/*
 * Holds frames to a running deadline. endFrame takes the frame's shortest length from frameBudget,
 * moves deadline_ on by it and sleeps up to that point; the moment it wakes becomes frameStart_,
 * from which the next call measures. The clock and the sleep passed in must share one time base.
 */
#include "app/FrameLimiter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace qp::app {

namespace {
// A present that waited for a display refresh took at least this long (a 250 Hz display).
constexpr double kShortestVsyncWait = 1.0 / 250;

double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void sleepUntilSteady(double t) {
  using namespace std::chrono;
  std::this_thread::sleep_until(steady_clock::time_point(duration_cast<steady_clock::duration>(duration<double>(t))));
}
}  // namespace

FrameLimiter::FrameLimiter() : FrameLimiter(steadySeconds, sleepUntilSteady) {}

FrameLimiter::FrameLimiter(Clock now, SleepUntil sleepUntil)
    : now_(std::move(now)), sleepUntil_(std::move(sleepUntil)), frameStart_(now_()), deadline_(frameStart_) {}

double FrameLimiter::frameBudget(int targetFrameRate, bool vsync, double busy) {
  if (targetFrameRate > 0) return 1.0 / targetFrameRate;
  // Busy for 4 ms or more counts as having waited for the display; a 1 ms frame falls through to
  // 1/60 s.
  if (vsync && busy >= kShortestVsyncWait) return 0;
  return 1.0 / kDefaultRate;
}

double FrameLimiter::endFrame(int targetFrameRate, bool vsync) {
  const double now = now_();
  const double budget = frameBudget(targetFrameRate, vsync, now - frameStart_);
  double start = now;
  if (budget > 0) {
    deadline_ += budget;
    // More than a frame behind: start afresh from now rather than rushing to catch up.
    if (deadline_ < now - budget) deadline_ = now;
    if (deadline_ > now) {
      sleepUntil_(deadline_);
      // Waking late lengthens this dt, but deadline_ stays put, so the next wait is shorter.
      start = std::max(now_(), deadline_);
    }
  } else {
    deadline_ = now;
  }
  const double dt = std::clamp(start - frameStart_, 0.0, kMaxFrameTime);
  frameStart_ = start;
  return dt;
}

double FrameLimiter::wholeIntervals(int rate, double measured) {
  const double interval = 1.0 / std::max(rate, 5);
  // At rate 60 at most 12 intervals; 1e-9 keeps a quotient just under 12 from becoming 11. A
  // measured 0.04 s is 2.4 intervals, so 2.
  const long most = std::max(1L, static_cast<long>(0.2 / interval + 1e-9));
  return interval * static_cast<double>(std::clamp(std::lround(measured / interval), 1L, most));
}

}  // namespace qp::app
