#pragma once
// The extra-time advert adds 30 seconds to the level countdown (TimerTillLose). The countdown
// belongs to the level script; it sets its add-time operation here, and the advert flow calls
// it through here, so neither includes the other.
#include <functional>

namespace qp::game {

using AddCountdownTime = std::function<void(float seconds)>;

// Empty clears it.
void setAddCountdownTime(AddCountdownTime add);
// The countdown's timeInSeconds += seconds; false (and a log line) when no countdown set one.
bool addCountdownTime(float seconds);

}  // namespace qp::game
