#pragma once
// The level's countdown. The level script starts it with the level's time limit; it counts down
// in game time, one physics step at a time, while a level is in play, shows the time left as
// "mm:ss", and when the time is over it freezes the cat and opens the time-over screen. Others
// stop it while the cat cannot act (the win, a catch, the camera showing something else) by
// setting `done`, and the extra-time advert adds to `timeInSeconds`.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace qp {
class Registry;
}

namespace qp::game {

class TimerTillLose : public Component {
 public:
  inline static Ref<TimerTillLose> instance;
  float levelTime = 0;      // carried; nothing reads it
  float timeInSeconds = 0;  // time left; may end slightly below zero
  Ref<Text> timerText;
  bool done = true;  // stopped; a new countdown waits to be started

  void ActivateAndSetTimer(float time);
  // One countdown step: the time over is noticed on the step after the one that reaches zero.
  void Timer();
  void StopTimer() { done = true; }
  void RecoverTimer() { done = false; }

  // "mm:ss" of a number of seconds: rounded to the millisecond, the fraction of a second
  // dropped, hours left out, and a time just below zero shown as 00:00.
  static std::string Format(float seconds);

  void onPhysicsStep() override;

 protected:
  void onCreate() override { instance = Ref<TimerTillLose>(this); }

 private:
  void show();
};

void registerTimerTillLose(Registry& registry);

}  // namespace qp::game
