/*
 * Connects an element's trigger with the cat's single current-element slot in PlayerInteraction.
 * While the cat stays in the trigger, the element first claims the free slot and on later calls
 * opens its window through the virtual OpenUI; leaving the trigger closes the windows and frees
 * the slot. Separately, the aiLogic list drives two ways of rewriting residents' routines, for
 * subclasses or registered method calls to choose from.
 */
#include "game/world/InteractionElement.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Registry.h"
#include "game/ai/AI_InteractionElement.h"
#include "game/ai/EnemyNPC_AI.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerInteraction.h"
#include "game/cat/PlayerMovement.h"
#include "game/ui/ElementWindows.h"

namespace qp::game {

void InteractionElement::ChangeAIInteractionLogic::describe(FieldList<ChangeAIInteractionLogic>& l) {
  l.add("ai", &ChangeAIInteractionLogic::ai)
      .add("oldInteraction", &ChangeAIInteractionLogic::oldInteraction)
      .add("newInteraction", &ChangeAIInteractionLogic::newInteraction);
}

// The sound source is optional: without an AudioSource on the object the reference is empty, so
// users of source test it first.
void InteractionElement::onCreate() { source = Ref<AudioSource>(getComponent<AudioSource>()); }

void InteractionElement::OpenUI() {
  windows::placePress(object()->position());
  windows::placeProgress(object()->position());
  windows::openPress();
}

// Runs repeatedly while the cat stands inside, so an element refused now, because the cat is held,
// in full stealth or its actions are stopped, is offered as soon as that ends. A missing Player
// skips just the stopAllActions test, whereas a missing movement or interaction ends the call.
void InteractionElement::onTriggerStay(Collider& other) {
  if (!other.object()->compareTag("Player")) return;
  PlayerMovement* movement = PlayerMovement::instance.get();
  Player* player = Player::instance.get();
  PlayerInteraction* interaction = PlayerInteraction::instance.get();
  if (!movement || !interaction || !movement->active || movement->fullStealth) return;
  if (player && player->stopAllActions) return;
  // Taken in one step, its window opened from the next; never taken over from another element.
  if (!interaction->lastInteractionElement)
    interaction->SetInteractionElement(this);
  else if (interaction->lastInteractionElement.get() == this)
    OpenUI();
}

// The cat's state is not tested here, so the element is withdrawn even if the cat leaves while
// held. Where triggers overlap, leaving an element that is not the current one must not close the
// current one's windows.
void InteractionElement::onTriggerExit(Collider& other) {
  if (!other.object()->compareTag("Player")) return;
  PlayerInteraction* interaction = PlayerInteraction::instance.get();
  if (!interaction || interaction->lastInteractionElement.get() != this) return;
  windows::closePress();
  windows::closeRequired();
  interaction->SetInteractionElement(nullptr);
}

// Goes through the resident, which swaps the old point for the new one; an entry with any of its
// three references empty is skipped.
void InteractionElement::ChangeAIElementLogic() {
  for (auto& change : aiLogic)
    if (change.ai && change.oldInteraction && change.newInteraction)
      change.ai->ChangeActionToAnotherOne(change.oldInteraction.get(), change.newInteraction.get());
}

// Acts on the old point itself rather than on the resident's list. The entry's ai is not used in
// the call, yet an entry without it is still skipped.
void InteractionElement::ChangeLogicByList() {
  for (auto& change : aiLogic)
    if (change.ai && change.oldInteraction && change.newInteraction)
      change.oldInteraction->ChangeLogic(change.newInteraction.get());
}

void registerInteractionElement(Registry& registry) {
  registry.component<InteractionElement>("InteractionElement")
      .field("aiLogic", &InteractionElement::aiLogic)
      .method("ActivateElement", &InteractionElement::ActivateElement)
      .method("ChangeAIElementLogic", &InteractionElement::ChangeAIElementLogic)
      .method("ChangeLogicByList", &InteractionElement::ChangeLogicByList);
}

}  // namespace qp::game
