#pragma once
// The level script of the loaded level, as far as the goals checklist and the inventory bar
// use it: the single instance, the index of the current step, a step by its index, and the
// hook that tells the current step which item was just added to the inventory.
//
// The runner itself (the steps and their conditions and commands, the per-step evaluation,
// the level preparation) comes later. Until it does nothing sets `instance`, so every caller
// sees "no level script" and skips what needs one; the bodies below are never reached.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qp::game {

class LevelEditor : public Component {
 public:
  struct MainAction {
    // One step of the script.
    struct ActionControl {
      // Whether a goal tied to this step is met now. Answered by the step's conditions, which
      // arrive with the runner.
      bool CheckActionsCompleted() const { return false; }
    };
  };
  using ActionControl = MainAction::ActionControl;

  inline static Ref<LevelEditor> instance;
  int actionID = 0;  // index of the current step; only ever increases

  // The step at `actionID`, or none when the index is not below the number of steps. The
  // script has no steps until the runner exists.
  ActionControl* CurrentAction(int /*actionID*/) { return nullptr; }
  // Records the name of an item just added to the inventory into the current step.
  void CheckInventoryElementAsRequired(const std::string& /*elementName*/) {}
};

}  // namespace qp::game
