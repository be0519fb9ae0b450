/*
 * Keeps two residents waiting at a shared list point until both have arrived. Each resident's act
 * step walks to the spot GetInteractionData picks, reports through AIReachPosition, then asks
 * CanIStartAction every frame and calls ResetCount once its element has ended. The two reach flags
 * are the only link between them.
 */
#include "game/ai/Double_AI_Interaction.h"

#include "engine/appsupport/Log.h"
#include "engine/scene/Registry.h"
#include "game/ai/Basic_AI.h"

namespace qp::game {

void Double_AI_Interaction::AI_Support::describe(FieldList<AI_Support>& l) {
  l.add("ai", &AI_Support::ai).add("element", &AI_Support::element).add("reach", &AI_Support::reach);
}

Double_AI_Interaction::Double_AI_Interaction() = default;
Double_AI_Interaction::~Double_AI_Interaction() = default;

AI_InteractionElement* Double_AI_Interaction::GetInteractionData(Basic_AI* ai) {
  // A support without a live element gives none: the resident then performs the meeting
  // point itself.
  if (ai && firstElement.ai.get() == ai) return firstElement.element.live();
  if (ai && secondElement.ai.get() == ai) return secondElement.element.live();
  return this;
}

void Double_AI_Interaction::AIReachPosition(Basic_AI* ai) {
  if (!ai) return;
  Log::global().write(ai->object()->name());
  if (firstElement.ai.get() == ai)
    firstElement.reach = true;
  else if (secondElement.ai.get() == ai)
    secondElement.reach = true;
}

// Only the first resident's arrival hurries the other; a second resident that arrives first
// simply waits.
bool Double_AI_Interaction::CanIStartAction() {
  // Asked again on each frame of the wait, so an action the second resident starts meanwhile is
  // cut short too.
  if (firstElement.reach && !secondElement.reach && secondElement.ai) {
    AI_InteractionElement* busyWith = secondElement.ai->currentElement.live();
    if (busyWith && busyWith != this) busyWith->timer = 0;
  }
  return firstElement.reach && secondElement.reach;
}

void Double_AI_Interaction::ResetCount() {
  // The first call only raises the count from 0 to 1: the flags must stay set, because the
  // resident still acting checks CanIStartAction each frame and would stall. The second call
  // reaches 2 and clears everything.
  if (++reachCount < 2) return;
  firstElement.reach = false;
  secondElement.reach = false;
  reachCount = 0;
}

void registerDoubleAIInteraction(Registry& registry) {
  registry.component<Double_AI_Interaction, AI_InteractionElement>("Double_AI_Interaction")
      .field("firstElement", &Double_AI_Interaction::firstElement)
      .field("secondElement", &Double_AI_Interaction::secondElement)
      .field("reachCount", &Double_AI_Interaction::reachCount);
}

}  // namespace qp::game
