/*
 * Takes a breakable object from whole to broken and back to its whole look. Entering the trigger
 * makes it the cat's current element and offers the paw press; ActivateElement starts the wait,
 * onFrame counts it, and Break swaps the looks and hands over the items. Leaving the trigger early
 * cancels the wait through EmergencyDeactivateElement. The flag broken is the present state, which
 * FixElement clears, while wasBrokenOnce stays set and keeps the cat from breaking the object
 * again.
 */
#include "game/world/Destruction.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Registry.h"
#include "game/ai/EnemyNPC_AI.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerInteraction.h"
#include "game/ui/ElementWindows.h"
#include "game/world/InventoryElement.h"

namespace qp::game {

using namespace windows;

namespace {

bool catFrozen() { return Player::instance && Player::instance->stopAllActions; }
bool isCurrentOfCat(const InteractionElement* e) {
  return PlayerInteraction::instance && PlayerInteraction::instance->lastInteractionElement.get() == e;
}
void setActive(const Ref<SceneObject>& o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

void Destruction::onStart() {
  // Both flags are set, so an object that starts broken offers the cat no press window, not even
  // after a repair, yet an enemy can still notice it.
  if (initializeAsBroken) {
    broken = true;
    wasBrokenOnce = true;
  }
  setActive(clearElement, !initializeAsBroken);
  setActive(brokenElement, initializeAsBroken);
}

void Destruction::onTriggerEnter(Collider& other) {
  if (catFrozen()) return;
  SceneObject* o = other.object();
  if (o->compareTag("Player")) {
    if (broken || wasBrokenOnce) return;
    // Replaces any other current element without deactivating it.
    if (PlayerInteraction::instance) PlayerInteraction::instance->lastInteractionElement = Ref<InteractionElement>(this);
    closeRequired();
    placePress(object()->position());
    placeProgress(object()->position());
    openPress();
  } else if (o->compareTag("Enemy") && broken) {
    if (auto* enemy = o->getComponent<EnemyNPC_AI>()) enemy->BrokenElementDetected(this);
  }
}

void Destruction::onTriggerStay(Collider&) {
  // Where triggers overlap, the current element alone may open the press window, which the
  // elements share.
  if (catFrozen() || !isCurrentOfCat(this)) return;
  if (inAction || wasBrokenOnce || broken) return;
  openPress();
}

void Destruction::ActivateElement() {
  if (broken || inAction) return;
  if (PlayerInteraction::instance) PlayerInteraction::instance->ActivateDestructionSystem(true, object());
  closeRequired();
  closePress();
  placeProgress(object()->position());
  openProgress();
  inAction = true;
}

void Destruction::onFrame() {
  // audioBool makes this a single attempt: it is set even when nothing could be played, and a
  // repair does not reset it. Objects that start broken come through here too.
  if (broken && !audioBool) {
    if (source && !source->isPlaying() && !source->clip.empty()) source->Play();
    audioBool = true;
  }
  if (!inAction) return;
  // While the cat is frozen the count goes back to zero each frame, so the wait starts over when
  // it is released.
  if (catFrozen()) currentDelay = 0;
  // Break leaves inAction set. If the object is still active, the next frame ends the action here,
  // so Break does not run a second time.
  if (broken || wasBrokenOnce) {
    inAction = false;
    return;
  }
  // With a delay of 2 and frames of 0.5 seconds, four frames bring the count to 2 and the fifth
  // breaks the object. A delay of 0 breaks it on the first frame.
  if (currentDelay < delay) {
    showProgress(currentDelay, delay);
    currentDelay += static_cast<float>(time().deltaTime);
    return;
  }
  Break();
}

void Destruction::Break() {
  if (PlayerInteraction::instance) PlayerInteraction::instance->ActivateDestructionSystem(false, nullptr);
  broken = true;
  wasBrokenOnce = true;
  showProgress(0, 100);
  closeProgress();
  // The logic change runs either here or in FixElement, as turnLogicWhenRepair chooses, not in
  // both.
  if (!turnLogicWhenRepair) runLogicChange();
  if (PlayerInteraction::instance) PlayerInteraction::instance->SetInteractionElement(nullptr);
  setActive(clearElement, false);
  setActive(brokenElement, true);
  if (addToInventory) addToInventory->ActivateElement();
  for (auto& item : addToInventoryMultiple)
    if (item) item->ActivateElement();
  // Switching the object off comes last, after the items and the logic change have been dealt
  // with.
  if (turnOffAfterAction) object()->setActive(false);
}

void Destruction::runLogicChange() {
  if (turnLogicByList)
    ChangeLogicByList();
  else
    ChangeAIElementLogic();
}

// Cancels a wait and drops its progress, so the next try starts from zero. If the cat is still at
// this unbroken element, the press window comes back and it can try again.
void Destruction::EmergencyDeactivateElement() {
  inAction = false;
  closeProgress();
  closeRequired();
  if (isCurrentOfCat(this) && !broken && !wasBrokenOnce) openPress();
  if (PlayerInteraction::instance) PlayerInteraction::instance->ActivateDestructionSystem(false, nullptr);
  currentDelay = 0;
  if (source) source->Stop();
}

void Destruction::onTriggerExit(Collider& other) {
  if (catFrozen() || !other.object()->compareTag("Player") || wasBrokenOnce) return;
  PlayerInteraction* interaction = PlayerInteraction::instance.get();
  // If another element has become current in the meantime, its press window and its place as
  // current element are left alone.
  if (interaction && (isCurrentOfCat(this) || !interaction->lastInteractionElement)) {
    closePress();
    closeRequired();
    // This must come before EmergencyDeactivateElement, which reopens the press window for an
    // element that is still current.
    interaction->SetInteractionElement(nullptr);
  }
  EmergencyDeactivateElement();
}

// wasBrokenOnce is left set on purpose of the rule above: IsBroken still returns true after the
// repair, and the cat gets no second press window.
void Destruction::FixElement() {
  if (turnLogicWhenRepair) runLogicChange();
  alreadyDetected = false;
  broken = false;
  setActive(clearElement, true);
  setActive(brokenElement, false);
  if (source && !repairSound.empty()) source->PlayOneShot(repairSound);
}

void registerDestruction(Registry& registry) {
  registry.component<Destruction, InteractionElement>("Destruction")
      .field("turnLogicByList", &Destruction::turnLogicByList)
      .field("turnLogicWhenRepair", &Destruction::turnLogicWhenRepair)
      .field("turnOffAfterAction", &Destruction::turnOffAfterAction)
      .field("clearElement", &Destruction::clearElement)
      .field("brokenElement", &Destruction::brokenElement)
      .field("initializeAsBroken", &Destruction::initializeAsBroken)
      .field("canBeRepair", &Destruction::canBeRepair)
      .field("AI_yRotation", &Destruction::AI_yRotation)
      .field("delay", &Destruction::delay)
      .field("addToInventory", &Destruction::addToInventory)
      .field("addToInventoryMultiple", &Destruction::addToInventoryMultiple)
      .field("inAction", &Destruction::inAction)
      .field("currentDelay", &Destruction::currentDelay)
      .field("broken", &Destruction::broken)
      .field("wasBrokenOnce", &Destruction::wasBrokenOnce)
      .field("alreadyDetected", &Destruction::alreadyDetected)
      .field("angerPoint", &Destruction::angerPoint)
      .field("repairSound", &Destruction::repairSound).names(ContentFile::Sound)
      .method("FixElement", &Destruction::FixElement);
}

}  // namespace qp::game
