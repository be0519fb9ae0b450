#include "game/ai/AI_InteractionElement.h"

#include "engine/scene/Registry.h"
#include "game/world/Room.h"

namespace qp::game {

// The copied content comes with the rest of the action point.
void AI_InteractionElement::ChangeLogic(AI_InteractionElement*) {}

void registerAIInteractionElement(Registry& registry) {
  registry.component<AI_InteractionElement>("AI_InteractionElement")
      .field("room", &AI_InteractionElement::room)
      .field("canSeeCatOnAction", &AI_InteractionElement::canSeeCatOnAction);
}

}  // namespace qp::game
