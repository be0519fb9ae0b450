#include "game/world/IfElse_InteractionChanger.h"

#include "engine/appsupport/Log.h"
#include "engine/scene/Registry.h"
#include "game/ai/EnemyNPC_AI.h"

namespace qp::game {

void IfElse_InteractionChanger::ChangeAIElementLogic() {
  if (!changeIfElse) return;
  for (std::size_t i = 0; i < aiLogic.size(); ++i) {
    const ChangeAIInteractionLogic& change = aiLogic[i];
    if (!change.newInteraction || !change.oldInteraction) continue;
    if (!change.ai) {
      // Content must name the resident whose performance guards the rewrite; without it the
      // rewrite goes ahead unguarded.
      Log::global().error("IfElse_InteractionChanger \"" + object()->name() + "\": aiLogic[" + std::to_string(i) +
                          "] names no resident (ai)");
    } else if (AI_InteractionElement* now = change.ai->currentElement.live(); now && now->actionInProgress) {
      // A branch in use is not pulled away from under its resident.
      if (now == changeIfElse->do_True.get() || now == changeIfElse->do_False.get()) return;
    }
    if (changeIfElse->do_True == change.oldInteraction)
      changeIfElse->do_True = change.newInteraction;
    else if (changeIfElse->do_False == change.oldInteraction)
      changeIfElse->do_False = change.newInteraction;
  }
}

void registerIfElseInteractionChanger(Registry& registry) {
  registry.component<IfElse_InteractionChanger, InventoryAction>("IfElse_InteractionChanger")
      .field("changeIfElse", &IfElse_InteractionChanger::changeIfElse);
}

}  // namespace qp::game
