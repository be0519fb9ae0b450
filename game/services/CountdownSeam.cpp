/*
 * Routes added seconds to the replacement receiver when one is set, and otherwise to the live
 * level countdown.
 */
#include "game/services/CountdownSeam.h"

#include <string>

#include "engine/appsupport/Log.h"
#include "game/core/TimerTillLose.h"

namespace qp::game {

namespace {
// Being local to the function, the receiver is constructed on first use, whatever the order of
// static initialisation.
AddCountdownTime& replacement() {
  static AddCountdownTime add;
  return add;
}
}  // namespace

void setAddCountdownTime(AddCountdownTime add) { replacement() = std::move(add); }

bool addCountdownTime(float seconds) {
  if (replacement()) {
    replacement()(seconds);
    return true;
  }
  if (TimerTillLose* countdown = TimerTillLose::instance.live()) {
    countdown->timeInSeconds += seconds;
    return true;
  }
  Log::global().write("no level countdown to add " + std::to_string(int(seconds)) + " s to");
  return false;
}

}  // namespace qp::game
