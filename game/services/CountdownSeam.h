#pragma once
// The extra-time advert adds 30 seconds to the level countdown (TimerTillLose) through here.
// Tests may put their own receiver in its place to watch what is added.
#include <functional>

namespace qp::game {

using AddCountdownTime = std::function<void(float seconds)>;

// Replaces the countdown as the receiver; empty gives it back.
void setAddCountdownTime(AddCountdownTime add);
// The countdown's timeInSeconds += seconds; false (and a log line) when there is no countdown.
bool addCountdownTime(float seconds);

}  // namespace qp::game
