#pragma once
// The hint ladder: after the second failure on a level (caught, or out of time) the pause menu
// offers a hint, one step each time it is asked for: first what the next open goal means, then
// where to go for it, then the way a resident is walking, drawn as a dotted line over the
// house. The failures and the steps asked for are kept per level in the preference store, so a
// player stuck on a level keeps the help across restarts and runs of the game.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "game/ui/WindowUI.h"

namespace qp {
class Registry;
}

namespace qp::game {

class Player;

class HintLadder : public Component {
 public:
  inline static Ref<HintLadder> instance;
  static constexpr int kFailuresBeforeHints = 2;
  static constexpr int kSteps = 3;

  Ref<SceneObject> hintButton;        // in the pause menu: shown while a further step is offered
  Ref<Text> hintText;                 // the step last asked for, in the interface language
  std::vector<Ref<WindowUI>> routeDots;  // floating dots along the route

  // Per level index.
  int Failures(int level) const;
  int StepsTaken(int level) const;
  // The level in play may be helped further: enough failures and a step left.
  bool Offered() const;
  // The pause menu's hint control: takes the next step (only when offered).
  void AskHint();
  // The text of step `step` (1..3) for the level in play, in `language`.
  std::string StepText(int step, const std::string& language) const;
  // The route's points in the world: the resident's place, the doors on its way, its spot.
  std::vector<Vec3> Route() const;

  void onLateFrame() override;

 protected:
  void onCreate() override { instance = Ref<HintLadder>(this); }

 private:
  int level() const;
  void noteFailures();
  void showText();
  void showRoute();

  Ref<Player> caughtCounted_;
  bool timeOverShown_ = false;
};

void registerHintLadder(Registry& registry);

}  // namespace qp::game
