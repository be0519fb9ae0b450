#include "game/ai/Basic_AI.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Registry.h"
#include "game/ai/AI_InteractionElement.h"
#include "game/world/Door.h"
#include "game/world/Room.h"

namespace qp::game {

void Basic_AI::OpenDoor(bool complete) {
  if (!complete) {
    currentSpeed = 0;
    bisy = true;
    PlaySpecificAnimation("Open Door");
    return;
  }
  bisy = false;
  movementEnable = true;
  --doorsCount;
  movementCount = doorsCount < 0 ? -2 : 0;
}

void Basic_AI::PlaySpecificAnimation(const std::string& animationName) {
  if (anim) anim->Play(animationName);
}

void Basic_AI::ChangeActionToAnotherOne(AI_InteractionElement* oldOne, AI_InteractionElement* newOne) {
  // The routine's resolved point per resident comes with the action points; until then the
  // list element itself is what is performed.
  for (auto& a : actions) {
    if (a.get() == oldOne) {
      a = Ref<AI_InteractionElement>(newOne);
      return;
    }
  }
}

void registerBasicAI(Registry& registry) {
  registry.component<Basic_AI>("Basic_AI")
      .field("actions", &Basic_AI::actions)
      .field("currentElement", &Basic_AI::currentElement)
      .field("lastDoor", &Basic_AI::lastDoor)
      .field("prevRoom", &Basic_AI::prevRoom)
      .field("currentRoom", &Basic_AI::currentRoom)
      .field("body", &Basic_AI::body)
      .field("movementSpeed", &Basic_AI::movementSpeed)
      .field("interaction", &Basic_AI::interaction)
      .field("movementEnable", &Basic_AI::movementEnable)
      .field("rotationEnable", &Basic_AI::rotationEnable)
      .field("doorsCount", &Basic_AI::doorsCount)
      .field("movementCount", &Basic_AI::movementCount)
      .field("bisy", &Basic_AI::bisy)
      .field("restart", &Basic_AI::restart)
      .field("imSleep", &Basic_AI::imSleep)
      .field("currentSpeed", &Basic_AI::currentSpeed)
      .field("maxSpeed", &Basic_AI::maxSpeed)
      .field("body_y_rotation", &Basic_AI::body_y_rotation);
}

}  // namespace qp::game
