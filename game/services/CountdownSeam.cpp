#include "game/services/CountdownSeam.h"

#include <string>

#include "engine/appsupport/Log.h"

namespace qp::game {

namespace {
AddCountdownTime& current() {
  static AddCountdownTime add;
  return add;
}
}  // namespace

void setAddCountdownTime(AddCountdownTime add) { current() = std::move(add); }

bool addCountdownTime(float seconds) {
  if (!current()) {
    Log::global().write("no level countdown to add " + std::to_string(int(seconds)) + " s to");
    return false;
  }
  current()(seconds);
  return true;
}

}  // namespace qp::game
