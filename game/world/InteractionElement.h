#pragma once
// Everything the cat can use with the paw: doors, breakables, pick-up items, item-use spots and
// hiding spots. While the cat stands in the element's trigger the element becomes the cat's
// current one and the press window hovers above it; a paw press calls ActivateElement. An
// element can also rewrite residents' routines through its list of logic changes.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldTraits.h"
#include "game/ai/AI_InteractionElement.h"
#include "game/ai/EnemyNPC_AI.h"

namespace qp {
class Registry;
}  // namespace qp

namespace qp::game {

class InteractionElement : public Component {
 public:
  struct ChangeAIInteractionLogic {
    Ref<EnemyNPC_AI> ai;
    Ref<AI_InteractionElement> oldInteraction;
    Ref<AI_InteractionElement> newInteraction;
    static void describe(FieldList<ChangeAIInteractionLogic>& l);
  };

  std::vector<ChangeAIInteractionLogic> aiLogic;

  virtual void ActivateElement() {}
  virtual void EmergencyDeactivateElement() {}
  // Shows the press window above the element (and places the progress window higher up).
  virtual void OpenUI();
  // Replaces action points in residents' lists.
  virtual void ChangeAIElementLogic();
  // Overwrites action points' content with their replacements' content.
  virtual void ChangeLogicByList();
  // Offers the element to the cat standing in its trigger.
  void onTriggerStay(Collider& other) override;

 protected:
  Ref<AudioSource> source;

  void onCreate() override;
  // Withdraws it when the cat leaves.
  void onTriggerExit(Collider& other) override;
};

void registerInteractionElement(Registry& registry);

}  // namespace qp::game
