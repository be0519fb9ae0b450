#include "game/world/InteractionElement.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Registry.h"
#include "game/ai/AI_InteractionElement.h"
#include "game/ai/EnemyNPC_AI.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerInteraction.h"
#include "game/cat/PlayerMovement.h"
#include "game/ui/FillUpWindowUI.h"
#include "game/ui/UIController.h"
#include "game/ui/ComponentRequiredWindow.h"
#include "game/ui/WindowUI.h"

namespace qp::game {

void InteractionElement::ChangeAIInteractionLogic::describe(FieldList<ChangeAIInteractionLogic>& l) {
  l.add("ai", &ChangeAIInteractionLogic::ai)
      .add("oldInteraction", &ChangeAIInteractionLogic::oldInteraction)
      .add("newInteraction", &ChangeAIInteractionLogic::newInteraction);
}

void InteractionElement::onCreate() { source = Ref<AudioSource>(getComponent<AudioSource>()); }

void InteractionElement::OpenUI() {
  UIController* ui = UIController::instance.get();
  if (!ui) return;
  const Vec3 p = object()->position();
  if (ui->pressAction) ui->pressAction->targetPos = p + Vec3{0, 2, 0};
  if (ui->progressAction) ui->progressAction->targetPos = p + Vec3{0, 3, 0};
  if (ui->pressAction) ui->pressAction->OpenWindow();
}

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

void InteractionElement::onTriggerExit(Collider& other) {
  if (!other.object()->compareTag("Player")) return;
  PlayerInteraction* interaction = PlayerInteraction::instance.get();
  if (!interaction || interaction->lastInteractionElement.get() != this) return;
  if (UIController* ui = UIController::instance.get()) {
    if (ui->pressAction) ui->pressAction->CloseWindow();
    if (ui->componentRequired) ui->componentRequired->CloseWindow();
  }
  interaction->SetInteractionElement(nullptr);
}

void InteractionElement::ChangeAIElementLogic() {
  for (auto& change : aiLogic)
    if (change.ai && change.oldInteraction && change.newInteraction)
      change.ai->ChangeActionToAnotherOne(change.oldInteraction.get(), change.newInteraction.get());
}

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
