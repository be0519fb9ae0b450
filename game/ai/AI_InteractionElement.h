#pragma once
// An action point of a residents' routine: where a resident stands, which way it faces, what it
// plays and for how long, and what the action does to the world while it runs and when it ends.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qp {
class Registry;
}

namespace qp::game {

class Room;

class AI_InteractionElement : public Component {
 public:
  Ref<Room> room;
  bool canSeeCatOnAction = true;

  // Takes over the animation, spot, heading, timers and object lists of `newOne`.
  void ChangeLogic(AI_InteractionElement* newOne);
};

void registerAIInteractionElement(Registry& registry);

}  // namespace qp::game
