#pragma once
// Paces the window's frames to Application::targetFrameRate(). A rate of 0 or less means "the
// platform's default": the display's refresh when presenting waits for it (vsync), else 60.
// Frames are paced against deadlines, not by sleeping a fixed time, so the average rate is
// exact; a frame that ran late is not made up for by a burst of short ones.
#include <functional>

namespace qp::app {

class FrameLimiter {
 public:
  using Clock = std::function<double()>;             // seconds, steady
  using SleepUntil = std::function<void(double t)>;  // on the same clock

  static constexpr int kDefaultRate = 60;
  // Longer gaps (a dragged window, a debugger) reach the game as this much time only.
  static constexpr double kMaxFrameTime = 0.25;

  // The steady clock of the process and a real sleep.
  FrameLimiter();
  FrameLimiter(Clock now, SleepUntil sleepUntil);

  // How the desktop paces frames: the game's target rate is a ceiling (the game asks for 300, a
  // phone's display would hold it to its refresh); with vsync on the display paces them, with
  // it off the player's cap does, or the game's rate when that is lower.
  struct Pacing {
    bool vsync = true;
    int rate = -1;  // for endFrame: > 0 frames a second, else the display's
  };
  static Pacing pacing(bool vsyncSetting, int cap, int gameRate) {
    if (vsyncSetting) return {true, gameRate};
    return {false, gameRate > 0 && gameRate < cap ? gameRate : cap};
  }
  // The shortest frame allowed, in seconds; 0 when the display paces the frames. `busy` is how
  // long the frame took before the wait: a present that waited for the display takes a few
  // milliseconds at least, one that returned at once (a hidden window) did not wait.
  static double frameBudget(int targetFrameRate, bool vsync, double busy);

  // The real time a frame is handed to the game: a whole number of 1/rate intervals (rate 5 at
  // least), the number nearest to what it `measured`, from one up to 0.2 s. A frame that kept
  // to its pace gets exactly one interval, so a recorded run replays with the same times.
  static double wholeIntervals(int rate, double measured);

  // Call once the frame has been presented: waits out the rest of its budget and returns the
  // real time from the previous frame's start to the next one's, for World::frame.
  double endFrame(int targetFrameRate, bool vsync);

 private:
  Clock now_;
  SleepUntil sleepUntil_;
  double frameStart_;
  double deadline_;
};

}  // namespace qp::app
