#include "game/world/StealthInteraction.h"

#include "engine/scene/Registry.h"
#include "game/cat/PlayerInteraction.h"
#include "game/cat/PlayerMovement.h"
#include "game/ui/ElementWindows.h"

namespace qp::game {

void StealthInteraction::onStart() { showLook(false); }

// A spot switched off with the cat inside lets it out: the cat would otherwise stay invisible
// and unseen for the rest of the level, as no frame of the spot runs to notice the steering.
void StealthInteraction::onDisable() {
  if (inAction) EmergencyDeactivateElement();
}

void StealthInteraction::showLook(bool occupied) {
  if (emptyElement) emptyElement->setActive(!occupied);
  if (fullAnimElement) fullAnimElement->setActive(occupied);
}

void StealthInteraction::onTriggerStay(Collider& other) {
  InteractionElement::onTriggerStay(other);
  PlayerInteraction* interaction = PlayerInteraction::instance.get();
  PlayerMovement* cat = PlayerMovement::instance.get();
  if (interaction && interaction->lastInteractionElement.get() == this && cat && !cat->fullStealth)
    windows::openPress();
}

void StealthInteraction::ActivateElement() {
  if (inAction) return;
  windows::closePress();
  windows::placeProgress(object()->position());
  // The cat stays where it stands and its movement stays active: steering lets it out.
  if (PlayerMovement* cat = PlayerMovement::instance.live()) cat->UseStealthAbility(true);
  showLook(true);
  inAction = true;
  if (source && !hideSound.empty()) source->PlayOneShot(hideSound);
}

// Steering while hidden shows the cat in the very frame in which the steering is seen (the
// cat's paw handling does the same in that frame); the physics step may have moved it once.
void StealthInteraction::onFrame() {
  if (!inAction) return;
  PlayerMovement* cat = PlayerMovement::instance.live();
  if (cat && cat->active && cat->PlayerMakeSomeMovement()) EmergencyDeactivateElement();
}

// Only a spot the cat is hidden in gives the cat its body back: the cat walking out of a spot
// it never hid in leaves the body and full stealth alone.
void StealthInteraction::EmergencyDeactivateElement() {
  windows::closePress();
  windows::closeProgress();
  windows::closeRequired();
  if (!inAction) return;
  inAction = false;
  if (PlayerMovement* cat = PlayerMovement::instance.live()) cat->UseStealthAbility(false);
  showLook(false);
  if (source && !leaveSound.empty()) source->PlayOneShot(leaveSound);
}

void registerStealthInteraction(Registry& registry) {
  registry.component<StealthInteraction, InteractionElement>("StealthInteraction")
      .field("emptyElement", &StealthInteraction::emptyElement)
      .field("fullAnimElement", &StealthInteraction::fullAnimElement)
      .field("hideSound", &StealthInteraction::hideSound).names(ContentFile::Sound)
      .field("leaveSound", &StealthInteraction::leaveSound).names(ContentFile::Sound)
      .field("inAction", &StealthInteraction::inAction);
}

}  // namespace qp::game
