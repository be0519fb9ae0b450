/*
 * Carries a paw press through to the cat's current interaction element. Other code sets the
 * element, and each frame UseInteractionElement starts it once actionRequired is up, then watches
 * for steering that breaks it off. inAction covers the time from the start to StopAction, which
 * lowers both flags, so the next use needs a new press. A pause suspends this check, and a freeze
 * drops the element.
 */
#include "game/cat/PlayerInteraction.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Registry.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerMovement.h"
#include "game/core/CoreController.h"
#include "game/ui/ElementWindows.h"
#include "game/world/InteractionElement.h"

namespace qp::game {

void PlayerInteraction::Initialize() {
  // onCreate and Player::Activate both call this, but the particles are gathered and detached only
  // once.
  if (initialized) return;
  instance = Ref<PlayerInteraction>(this);
  initialized = true;
  if (destructionParticles) {
    particles.clear();
    for (ParticleSystem* p : destructionParticles->getComponentsInChildren<ParticleSystem>())
      particles.emplace_back(p);
    // Detached so that it stays where it is put in the world.
    destructionParticles->setParent(nullptr, true);
  }
}

void PlayerInteraction::SetInteractionElement(InteractionElement* element) {
  if (!element && lastInteractionElement) {
    // The element is still the current one while it deactivates.
    Ref<InteractionElement> previous = lastInteractionElement;
    previous->EmergencyDeactivateElement();
  }
  lastInteractionElement = Ref<InteractionElement>(element);
}

InteractionElement* PlayerInteraction::GetInteractionElement() {
  if (!lastInteractionElement) windows::closePress();
  return lastInteractionElement.get();
}

void PlayerInteraction::onFrame() {
  const bool frozen = Player::instance && Player::instance->stopAllActions;
  // Forgotten without being deactivated: a break under way keeps counting.
  if (frozen && lastInteractionElement) lastInteractionElement = {};
  const bool moving = PlayerMovement::instance && PlayerMovement::instance->active;
  // `moving` is only the movement component's `active` flag. A frozen cat with that flag off gets
  // past this line, but its element is already cleared, so the call below just closes the press
  // window.
  if (frozen && moving) return;
  if (CoreController::instance && CoreController::instance->gameOnPause) return;
  UseInteractionElement();
}

void PlayerInteraction::UseInteractionElement() {
  // With no current element this also closes a press window left open by an element's exit.
  if (!GetInteractionElement()) return;
  // Held separately because the calls below may lead back to SetInteractionElement, which replaces
  // the member.
  Ref<InteractionElement> element = lastInteractionElement;
  if (!element->isActiveAndEnabled()) {
    // An element that was switched off is not deactivated from here. The action ends, and a press
    // still waiting is dropped with it.
    StopAction();
    return;
  }
  if (!inAction) {
    if (!actionRequired) return;
    // Raised before the element runs, so that an element which calls StopAction during its
    // activation leaves the flag down.
    inAction = true;
    element->ActivateElement();
    return;
  }
  PlayerMovement* movement = PlayerMovement::instance.get();
  // With `active` off, as after MakePlayerStop(true), steering is ignored and the action runs on.
  if (movement && movement->active && movement->PlayerMakeSomeMovement()) {
    element->EmergencyDeactivateElement();
    StopAction();
  }
}

void PlayerInteraction::StopAction() {
  inAction = false;
  actionRequired = false;
  windows::closePress();
}

void PlayerInteraction::Win() {
  if (lastInteractionElement) lastInteractionElement->EmergencyDeactivateElement();
}

// Calls are not counted: a single false ends the effects, however many times true came before.
void PlayerInteraction::ActivateDestructionSystem(bool activate, SceneObject* destr) {
  SceneObject* body = PlayerMovement::instance ? PlayerMovement::instance->body.get() : nullptr;
  if (activate) {
    // The effect sits 5 units lower in y than the element: an element at y = 12 puts it at 7.
    if (destr && destructionParticles) destructionParticles->setPosition(destr->position() - Vec3{0, 5, 0});
    if (body) body->setActive(false);
    // The isPlaying test keeps a repeated call from starting the sound over.
    if (destructionProcessSound && !destructionProcessSound->isPlaying()) destructionProcessSound->Play();
    for (auto& p : particles)
      if (p) p->Play();
  } else {
    if (destructionProcessSound && destructionProcessSound->isPlaying()) destructionProcessSound->Stop();
    if (body) body->setActive(true);
    for (auto& p : particles)
      if (p) p->Stop();
  }
}

void registerPlayerInteraction(Registry& registry) {
  registry.component<PlayerInteraction>("PlayerInteraction")
      .field("lastInteractionElement", &PlayerInteraction::lastInteractionElement)
      .field("destructionParticles", &PlayerInteraction::destructionParticles)
      .field("destructionProcessSound", &PlayerInteraction::destructionProcessSound)
      .field("inAction", &PlayerInteraction::inAction)
      .field("actionRequired", &PlayerInteraction::actionRequired);
}

}  // namespace qp::game
