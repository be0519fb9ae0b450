#include "game/ai/AI_InteractionElement.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/scene/Registry.h"
#include "game/ai/EnemyNPC_AI.h"
#include "game/world/Room.h"

namespace qp::game {

namespace {

void setAll(const std::vector<Ref<SceneObject>>& list, bool active) {
  for (const auto& o : list)
    if (o) o->setActive(active);
}

}  // namespace

// ---------------------------------------------------------------- records

void AI_InteractionElement::Action::Activate(bool activate) {
  if (activate == active) return;
  if (source) {
    if (activate) {
      if (!source->isPlaying()) source->Play();
    } else {
      source->Stop();
    }
  }
  active = activate;
}

void AI_InteractionElement::SetBoolAnim::describe(FieldList<SetBoolAnim>& l) {
  l.add("boolName", &SetBoolAnim::boolName).add("active", &SetBoolAnim::active);
}

void AI_InteractionElement::Action::describe(FieldList<Action>& l) {
  l.add("hideBody", &Action::hideBody).add("source", &Action::source).add("active", &Action::active);
}

// ---------------------------------------------------------------- start-up

AI_InteractionElement::AI_InteractionElement() = default;
AI_InteractionElement::~AI_InteractionElement() = default;

// Points placed in rooms are always bound to the enclosing room, whatever the scene set.
void AI_InteractionElement::onStart() {
  room = Ref<Room>(object()->getComponentInParent<Room>());
  timer = actionTimer;
  if (action) action->source = Ref<AudioSource>(getComponent<AudioSource>());
}

// ---------------------------------------------------------------- what a resident asks

AI_InteractionElement* AI_InteractionElement::GetInteractionData(Basic_AI*) { return this; }
bool AI_InteractionElement::CanIStartAction() { return true; }
void AI_InteractionElement::AIReachPosition(Basic_AI*) {}
void AI_InteractionElement::ResetCount() {}

// ---------------------------------------------------------------- one frame of the action

// The frame that ends the action does not run it: an action whose time is already used up on
// its first frame ends at once, without its running effects.
bool AI_InteractionElement::DoInteractionAction() {
  const float delta = static_cast<float>(time().deltaTime);
  timer -= delta;
  if (timer <= 0) {
    actionInProgress = false;
    ActivateObjects(false);
    DectivateObjects(true);
    timer = actionTimer;
    for (const auto& o : activateInTheEndPermanently)
      if (o && !o->activeInHierarchy()) o->setActive(true);
    setAll(deactivateInTheEndPermanently, false);
    ChangeAILogic();
    completeAtLeastOnce = true;
    return true;
  }

  for (const auto& r : activatesTimer)
    if (r) r->Activate(delta);
  for (const auto& r : deactivatesTimer)
    if (r) r->Activate(delta);
  // Once per point: the link is used up unless ChangeLogic installs a new one.
  if (stopAnotherAction) {
    stopAnotherAction->timer = stopActionTimer;
    stopAnotherAction = nullptr;
  }
  actionInProgress = true;
  ActivateImmidiades();
  ActivateObjects(true);
  DectivateObjects(false);
  return false;
}

void AI_InteractionElement::ActivateObjects(bool activate) { setAll(objects, activate); }
void AI_InteractionElement::DectivateObjects(bool activate) { setAll(deactivates, activate); }
void AI_InteractionElement::ActivateImmidiades() { setAll(immidiadeStart, true); }

// ---------------------------------------------------------------- rewriting

void AI_InteractionElement::ChangeLG() {
  if (old && neww) old->ChangeLogic(neww.get());
}

// Residents that have this point in their lists pick the new content up the next time they
// read it; the lists themselves stay as they are.
void AI_InteractionElement::ChangeLogic(AI_InteractionElement* newElement) {
  if (!newElement) return;
  animationName = newElement->animationName;
  closestPoint = newElement->closestPoint;
  yRotation = newElement->yRotation;
  action = newElement->action;
  setBool = newElement->setBool;
  actionTimer = newElement->actionTimer;
  timer = actionTimer;
  // The object lists are never changed in place, so a copy behaves as a shared list would; the
  // delayed switches are records and are shared.
  immidiadeStart = newElement->immidiadeStart;
  objects = newElement->objects;
  activatesTimer = newElement->activatesTimer;
  deactivatesTimer = newElement->deactivatesTimer;
  deactivates = newElement->deactivates;
  activateInTheEndPermanently = newElement->activateInTheEndPermanently;
  deactivateInTheEndPermanently = newElement->deactivateInTheEndPermanently;
  stopAnotherAction = newElement->stopAnotherAction;
}

void AI_InteractionElement::ChangeAILogic() {
  if (ai && !newLogic.empty()) ai->SetNewActionArray(newLogic, true);
}

void registerAIInteractionElement(Registry& registry) {
  registry.component<AI_InteractionElement>("AI_InteractionElement")
      .field("room", &AI_InteractionElement::room)
      .field("canSeeCatOnAction", &AI_InteractionElement::canSeeCatOnAction)
      .field("animationName", &AI_InteractionElement::animationName)
      .field("yRotation", &AI_InteractionElement::yRotation)
      .field("completeAtLeastOnce", &AI_InteractionElement::completeAtLeastOnce)
      .field("actionTimer", &AI_InteractionElement::actionTimer)
      .field("actionInProgress", &AI_InteractionElement::actionInProgress)
      .field("closestPoint", &AI_InteractionElement::closestPoint)
      .field("timer", &AI_InteractionElement::timer)
      .field("setBool", &AI_InteractionElement::setBool)
      .field("action", &AI_InteractionElement::action)
      .field("stopAnotherAction", &AI_InteractionElement::stopAnotherAction)
      .field("stopActionTimer", &AI_InteractionElement::stopActionTimer)
      .field("actionTimeChangeEnable", &AI_InteractionElement::actionTimeChangeEnable)
      .field("immidiadeStart", &AI_InteractionElement::immidiadeStart)
      .field("objects", &AI_InteractionElement::objects)
      .field("deactivates", &AI_InteractionElement::deactivates)
      .field("activatesTimer", &AI_InteractionElement::activatesTimer)
      .field("deactivatesTimer", &AI_InteractionElement::deactivatesTimer)
      .field("old", &AI_InteractionElement::old)
      .field("neww", &AI_InteractionElement::neww)
      .field("activateInTheEndPermanently", &AI_InteractionElement::activateInTheEndPermanently)
      .field("deactivateInTheEndPermanently", &AI_InteractionElement::deactivateInTheEndPermanently)
      .field("ai", &AI_InteractionElement::ai)
      .field("newLogic", &AI_InteractionElement::newLogic)
      .method("ChangeLG", &AI_InteractionElement::ChangeLG)
      .method("ChangeAILogic", &AI_InteractionElement::ChangeAILogic);
}

}  // namespace qp::game
