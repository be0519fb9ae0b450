#include "game/ai/IfElse_AI_Interaction.h"

#include "engine/scene/Registry.h"
#include "game/ai/Basic_AI.h"

namespace qp::game {

// The three required points are level content; a branch missing one falls back to itself
// rather than sending the resident nowhere.
AI_InteractionElement* IfElse_AI_Interaction::GetInteractionData(Basic_AI* ai) {
  if (no_change && ai && ai->currentElement.get() == no_change.get()) return no_change.get();
  if (requiredInAction && requiredInAction->actionInProgress && do_True) {
    if (do_True->actionTimeChangeEnable) do_True->timer = requiredInAction->timer;
    return do_True.get();
  }
  return do_False ? do_False.get() : this;
}

void registerIfElseAIInteraction(Registry& registry) {
  registry.component<IfElse_AI_Interaction, AI_InteractionElement>("IfElse_AI_Interaction")
      .field("requiredInAction", &IfElse_AI_Interaction::requiredInAction)
      .field("do_True", &IfElse_AI_Interaction::do_True)
      .field("do_False", &IfElse_AI_Interaction::do_False)
      .field("no_change", &IfElse_AI_Interaction::no_change);
}

}  // namespace qp::game
