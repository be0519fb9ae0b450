#pragma once
// A branch: sends a resident to one of two points depending on whether another action is
// running at the moment. The resident asks several times a frame while it approaches and while
// it acts, so it follows the other action continuously; while it performs `do_True`, that
// point's remaining time follows the other action's, so both end together. A resident that has
// started `no_change` stays on it.
#include "game/ai/AI_InteractionElement.h"

namespace qp::game {

class IfElse_AI_Interaction : public AI_InteractionElement {
 public:
  Ref<AI_InteractionElement> requiredInAction;
  Ref<AI_InteractionElement> do_True;
  Ref<AI_InteractionElement> do_False;
  Ref<AI_InteractionElement> no_change;  // optional

  AI_InteractionElement* GetInteractionData(Basic_AI* ai) override;
};

void registerIfElseAIInteraction(Registry& registry);

}  // namespace qp::game
