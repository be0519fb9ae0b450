#pragma once
// Puts a branch's `do_True` back to its first point whenever this component is switched off
// (its object deactivated included). It undoes the rewrite of the branch that an item-use spot
// makes, once the object that justified the rewrite is gone.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qp {
class Registry;
}

namespace qp::game {

class AI_InteractionElement;
class IfElse_AI_Interaction;

class RestoreWhenBananaDisable : public Component {
 public:
  RestoreWhenBananaDisable();
  ~RestoreWhenBananaDisable() override;

  Ref<AI_InteractionElement> init;
  Ref<IfElse_AI_Interaction> Oldman_WatchBath_IfElse;

 protected:
  void onDisable() override;
};

void registerRestoreWhenBananaDisable(Registry& registry);

}  // namespace qp::game
