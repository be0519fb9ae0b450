/*
 * Runs an item-use spot from the paw press to its completed state. ActivateElement lets the
 * inventory find and use up the needed item, then starts CompleteRoutine, which may hold the cat,
 * waits for the delay and calls Complete to swap the looks, rewrite routines and hand out a new
 * item. The flags inUse and complete keep the spot from being offered or used again during and
 * after this.
 */
#include "game/world/InventoryAction.h"

#include <cmath>
#include <numbers>

#include "engine/audio/AudioSource.h"
#include "engine/core/ScopeGuard.h"
#include "engine/scene/Registry.h"
#include "game/cat/PlayerInteraction.h"
#include "game/cat/PlayerMovement.h"
#include "game/ui/ElementWindows.h"
#include "game/world/InventorySystem.h"

namespace qp::game {

namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

// The yaw of a look rotation along (dx, dy, 0): 90 when dx > 0, 270 when dx < 0.
float headingAlong(float dx) {
  // atan2 gives -90 for a negative dx, which the next line turns into 270. A dx of zero gives 0.
  const float yaw = std::atan2(dx, 0.0f) * kDegrees;
  return yaw < 0 ? yaw + 360 : yaw;
}

}  // namespace

void InventoryAction::onTriggerStay(Collider& other) {
  if (!complete && !inUse) InteractionElement::onTriggerStay(other);
}

// Called by the base trigger handler once this spot is the cat's current element. The window is
// placed two units above the spot's position.
void InventoryAction::OpenUI() {
  UIController* ui = windows::ui();
  if (!ui || !ui->componentRequired) return;
  ui->componentRequired->targetPos = object()->position() + Vec3{0, 2, 0};
  ui->componentRequired->SetRequiredAvatar(ui->GetInventorySprite(requiredName));
  ui->componentRequired->OpenWindow();
}

// CheckInventoryAction has to be the last test: when it succeeds the item is already out of the
// inventory, so the conditions that refuse the press must be settled before it.
void InventoryAction::ActivateElement() {
  PlayerInteraction* interaction = PlayerInteraction::instance.live();
  InventorySystem* inventory = InventorySystem::instance.live();
  // A spot in use takes no second item (the press would use it up for nothing).
  if (complete || inUse || !inventory || !inventory->CheckInventoryAction(this)) {
    if (interaction) interaction->StopAction();
    return;
  }
  windows::closePress();
  windows::closeRequired();
  if (interaction) {
    interaction->SetInteractionElement(nullptr);
    interaction->StopAction();  // the press is used up
  }
  // Started after the item is used, because using it closes the inventory bar, which sets the cat
  // moving again and would undo the routine's hold.
  startRoutine(CompleteRoutine());
}

Routine InventoryAction::CompleteRoutine() {
  inUse = true;
  // Both flags are declared before the guard, which refers to them. Locals are destroyed in
  // reverse order, so the flags still exist when the guard runs, even if the routine is dropped
  // while waiting.
  bool catHeld = false;
  bool finished = false;
  // Cut short (the spot switched off or gone while the cat waits), the cat is let go.
  ScopeGuard release([this, &catHeld, &finished] {
    inUse = false;
    // After a normal end the cat has already been let go; doing it again would override whatever
    // Complete led to. A cat that was never held is left alone too.
    if (finished || !catHeld) return;
    if (PlayerMovement* cat = PlayerMovement::instance.live()) {
      cat->rotate = true;
      cat->active = true;
    }
  });

  PlayerMovement* cat = PlayerMovement::instance.live();
  if (cat && !specificAnimationPlay.empty()) {
    cat->active = false;
    cat->InteractionAnimations(specificAnimationPlay);
    catHeld = true;
  }
  if (cat && lookRotationRequired && completedObj) {
    cat->rotate = false;
    catHeld = true;
    SceneObject* body = cat->body ? cat->body.get() : cat->object();
    // The heading runs from the completed object towards the cat. Example: cat at x 5, object at x
    // 3 and y_angle 10 give dx 2, heading 90 and a final yaw of 100.
    const float dx = body->position().x - completedObj->position().x;
    body->setLocalEulerAngles({0, headingAlong(dx) + y_angle, 0});
  }
  co_await Seconds(delay);

  // The cat is looked up again because the pointer taken before the wait may no longer be valid.
  if (PlayerMovement* c = PlayerMovement::instance.live()) {
    c->rotate = true;
    c->active = true;
  }
  finished = true;
  Complete();
}

void InventoryAction::Complete() {
  if (defaultObj) defaultObj->setActive(false);
  if (completedObj) completedObj->setActive(true);
  // Comes before the hand-over at the end: if the last item was used, the placeholder appears here
  // and AddElementToInventory hides it again for the new item.
  if (InventorySystem* inventory = InventorySystem::instance.live()) inventory->InventoryEmptyness();
  if (changeLogicOnNewByList)
    ChangeLogicByList();
  else
    ChangeAIElementLogic();
  if (source && !source->isPlaying() && !source->clip.empty()) source->Play();
  // Set before the hand-over, since adding an item makes the level script check it, and IsComplete
  // must already answer true by then.
  complete = true;
  AddElementToInventory();
}

void InventoryAction::AddElementToInventory() {
  if (!addToInventory) return;
  if (InventorySystem* inventory = InventorySystem::instance.live())
    inventory->AddElementToInventory(addToInventory.get());
}

// Leaves complete as it is, so a hidden spot that was used is not offered again.
void InventoryAction::HideElement() {
  if (completedObj) completedObj->setActive(false);
}

void registerInventoryAction(Registry& registry) {
  registry.component<InventoryAction, InteractionElement>("InventoryAction")
      .field("requiredName", &InventoryAction::requiredName)
      .field("specificAnimationPlay", &InventoryAction::specificAnimationPlay)
      .field("delay", &InventoryAction::delay)
      .field("lookRotationRequired", &InventoryAction::lookRotationRequired)
      .field("y_angle", &InventoryAction::y_angle)
      .field("defaultObj", &InventoryAction::defaultObj)
      .field("completedObj", &InventoryAction::completedObj)
      .field("changeLogicOnNewByList", &InventoryAction::changeLogicOnNewByList)
      .field("addToInventory", &InventoryAction::addToInventory)
      .field("complete", &InventoryAction::complete)
      .method("Complete", &InventoryAction::Complete)
      .method("HideElement", &InventoryAction::HideElement);
}

}  // namespace qp::game
