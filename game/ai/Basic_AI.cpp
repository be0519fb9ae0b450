// The resident's routine: start-up, the per-frame update, acting at a spot, taking the next
// point and rewriting the list. Walking and doors are in BasicAIMovement.cpp, the body's turn
// and the animation speed in BasicAIFacing.cpp.
#include "game/ai/Basic_AI.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Registry.h"
#include "game/ai/AI_InteractionElement.h"
#include "game/world/Door.h"
#include "game/world/Room.h"

namespace qp::game {

Basic_AI::Basic_AI() = default;
Basic_AI::~Basic_AI() = default;

void Basic_AI::onStart() {
  rig = Ref<Rigidbody>(getComponent<Rigidbody>());
  anim = Ref<Animator>(object()->getComponentInChildren<Animator>());
}

void Basic_AI::onFrame() {
  if (movementEnable) MovementAction();
  if (rotationEnable) {
    RotationController();
    AnimationController();
  }
}

AI_InteractionElement* Basic_AI::performed(AI_InteractionElement* item) {
  AI_InteractionElement* p = item->GetInteractionData(this);
  // A meeting point without an element for this resident is level content gone wrong: the
  // list element itself stands in.
  return p ? p : item;
}

bool Basic_AI::InteractionsComplete() const { return interaction > static_cast<int>(actions.size()) - 1; }

// ---------------------------------------------------------------- acting, step 3

// The performed element is asked for at every use, as a branch may change its answer (and
// synchronise its timer) between two uses within the frame.
void Basic_AI::act(AI_InteractionElement* item) {
  if (!item->CanIStartAction()) {
    currentSpeed = 0;
    body_y_rotation = performed(item)->yRotation;
    return;
  }
  if (performed(item)->DoInteractionAction()) {
    EndInteraction(performed(item));
    item->ResetCount();
    SetNextAction(false);
    return;
  }
  if (!item->CanIStartAction()) return;
  if (!inAction) {
    PlaySpecificAnimation(performed(item)->animationName);
    SetAnimBool(performed(item));
    inAction = true;
    body_y_rotation = performed(item)->yRotation;
    currentSpeed = 0;
  }
  DoInteraction(performed(item));
}

void Basic_AI::DoInteraction(AI_InteractionElement* element) {
  if (anim) anim->ResetTrigger("return");
  currentElement = Ref<AI_InteractionElement>(element);
  if (!element || !element->action) return;
  element->action->Activate(true);
  if (element->action->hideBody && body && body->activeInHierarchy()) body->setActive(false);
}

void Basic_AI::EndInteraction(AI_InteractionElement* element) {
  currentElement = nullptr;
  if (anim) anim->SetTrigger("return");
  imSleep = false;
  if (!element) return;
  if (element->action) {
    if (element->action->hideBody && body) body->setActive(true);
    element->action->Activate(false);
  }
  element->ChangeLG();
}

// Passes the list element, not the performed one, and leaves the point's timer, objects and
// flags and the movement steps alone.
void Basic_AI::EndInteractionImmidiadly() {
  if (interaction < static_cast<int>(actions.size())) EndInteraction(actions[interaction].get());
}

void Basic_AI::SetAnimBool(AI_InteractionElement* action) {
  if (!anim || !action || !action->setBool) return;
  anim->SetBool(action->setBool->boolName, action->setBool->active);
}

void Basic_AI::PlaySpecificAnimation(const std::string& animationName) {
  if (anim) anim->Play(animationName);
}

// ---------------------------------------------------------------- the list

// bisy, currentElement and doorsCount stay; the path is planned afresh on the next frame.
void Basic_AI::SetNextAction(bool resetInteraciton) {
  interaction = resetInteraciton ? 0 : interaction + 1;
  movementCount = 0;
  calculations = false;
  inAction = false;
  movementEnable = true;
  if (InteractionsComplete() && restart) interaction = 0;
}

void Basic_AI::DestinationReached() {
  doorsCount = -1;
  movementCount = 3;
}

// The comparison uses the performed element, so a branch or meeting point whose current choice
// is `oldOne` is replaced as a whole. Only the first match is swapped.
void Basic_AI::ChangeActionToAnotherOne(AI_InteractionElement* oldOne, AI_InteractionElement* newOne) {
  for (auto& a : actions) {
    if (a && a->GetInteractionData(this) == oldOne) {
      a = Ref<AI_InteractionElement>(newOne);
      return;
    }
  }
}

// The index and the movement steps are left alone: a resident that replaces its own list at
// the end of an action goes on at the finished index + 1 of the new list (or 0 past its end).
void Basic_AI::SetNewActionArray(const std::vector<Ref<AI_InteractionElement>>& elements, bool restartLoop) {
  currentElement = nullptr;
  restart = restartLoop;
  actions = std::vector<Ref<AI_InteractionElement>>(elements.begin(), elements.end());
}

void registerBasicAI(Registry& registry) {
  registry.component<Basic_AI>("Basic_AI")
      .field("actions", &Basic_AI::actions)
      .field("currentElement", &Basic_AI::currentElement)
      .field("newDirectionDoors", &Basic_AI::newDirectionDoors)
      .field("lastDoor", &Basic_AI::lastDoor)
      .field("prevRoom", &Basic_AI::prevRoom)
      .field("currentRoom", &Basic_AI::currentRoom)
      .field("body", &Basic_AI::body)
      .field("movementSpeed", &Basic_AI::movementSpeed)
      .field("interaction", &Basic_AI::interaction)
      .field("directionDoors", &Basic_AI::directionDoors)
      .field("target", &Basic_AI::target)
      .field("movementEnable", &Basic_AI::movementEnable)
      .field("rotationEnable", &Basic_AI::rotationEnable)
      .field("doorsCount", &Basic_AI::doorsCount)
      .field("movementCount", &Basic_AI::movementCount)
      .field("calculations", &Basic_AI::calculations)
      .field("inAction", &Basic_AI::inAction)
      .field("bisy", &Basic_AI::bisy)
      .field("restart", &Basic_AI::restart)
      .field("rig", &Basic_AI::rig)
      .field("imSleep", &Basic_AI::imSleep)
      .field("body_y_rotation", &Basic_AI::body_y_rotation)
      .field("currentSpeed", &Basic_AI::currentSpeed)
      .field("maxSpeed", &Basic_AI::maxSpeed)
      .field("bodyRot", &Basic_AI::bodyRot)
      .field("animSpeed", &Basic_AI::animSpeed)
      .field("anim", &Basic_AI::anim)
      .method("EndInteractionImmidiadly", &Basic_AI::EndInteractionImmidiadly)
      .method("DestinationReached", &Basic_AI::DestinationReached)
      .method("SetNextAction", &Basic_AI::SetNextAction)
      .method("SetSpeed", &Basic_AI::SetSpeed)
      .method("PlaySpecificAnimation", &Basic_AI::PlaySpecificAnimation);
}

}  // namespace qp::game
