#include "game/core/TimerTillLose.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "game/cat/Player.h"
#include "game/core/CoreController.h"
#include "game/script/LevelEditor.h"
#include "game/ui/UIController.h"

namespace qp::game {

std::string TimerTillLose::Format(float seconds) {
  // The sign is not shown: the parts of a negative time are read as their sizes.
  const long long ms = std::llabs(std::llround(static_cast<double>(seconds) * 1000.0));
  const long long wholeSeconds = ms / 1000;
  char text[8];
  std::snprintf(text, sizeof text, "%02lld:%02lld", (wholeSeconds / 60) % 60, wholeSeconds % 60);
  return text;
}

void TimerTillLose::show() {
  if (timerText) timerText->text = Format(timeInSeconds);
}

void TimerTillLose::ActivateAndSetTimer(float time) {
  timeInSeconds = time;
  show();
  done = false;
}

void TimerTillLose::onPhysicsStep() {
  // Only while a level is in play; without a game controller the countdown stands. It is the
  // countdown of a level's script: a level without one (a placeholder) is never timed out by
  // what is left of the countdown of a level played before it.
  CoreController* core = CoreController::instance.live();
  if (core && core->pauseAvalable && LevelEditor::instance) Timer();
}

void TimerTillLose::Timer() {
  if (done) return;
  if (timeInSeconds > 0) {
    timeInSeconds -= static_cast<float>(world()->time().fixedDeltaTime);
    show();
    return;
  }
  if (Player* cat = Player::instance.live()) cat->stopAllActions = true;
  if (UIController* ui = UIController::instance.live()) {
    if (ui->gameplayMenu) ui->gameplayMenu->setActive(false);
    ui->LoseMenuTimeIsOver(true);
  }
  done = true;
}

void registerTimerTillLose(Registry& registry) {
  registry.component<TimerTillLose>("TimerTillLose")
      .field("levelTime", &TimerTillLose::levelTime)
      .field("timeInSeconds", &TimerTillLose::timeInSeconds)
      .field("timerText", &TimerTillLose::timerText)
      .field("done", &TimerTillLose::done)
      .method("ActivateAndSetTimer", &TimerTillLose::ActivateAndSetTimer)
      .method("StopTimer", &TimerTillLose::StopTimer)
      .method("RecoverTimer", &TimerTillLose::RecoverTimer);
}

}  // namespace qp::game
