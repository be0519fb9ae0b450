#pragma once
// An item-use spot that, on completion, rewires the two branches of a resident's if-else action
// point instead of replacing points in residents' lists: each logic change whose old point is
// the branch's `do_True` (else its `do_False`) puts its new point there. Nothing is rewired
// while a resident is performing one of the two branches.
#include "game/ai/IfElse_AI_Interaction.h"
#include "game/world/InventoryAction.h"

namespace qp::game {

class IfElse_InteractionChanger : public InventoryAction {
 public:
  Ref<IfElse_AI_Interaction> changeIfElse;

  void ChangeAIElementLogic() override;
};

void registerIfElseInteractionChanger(Registry& registry);

}  // namespace qp::game
