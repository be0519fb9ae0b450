// The enemy's anger at a broken object: it leaves its routine, walks to the object, rages for
// `angerTimer` seconds, repairs the object if it can be repaired, counts the outburst and goes
// back to its routine (at once to its action if its spot is near).
#include <cmath>

#include "engine/anim/Animator.h"
#include "game/ai/AI_InteractionElement.h"
#include "game/ai/EnemyNPC_AI.h"
#include "game/world/Destruction.h"

namespace qp::game {

namespace {

constexpr float kCloseToSpot = 3;

// The object's anger point now (it is level content; without one the resident rages where it
// stands).
SceneObject* angerPointOf(const Ref<Destruction>& element) { return element ? element->angerPoint.live() : nullptr; }

}  // namespace

void EnemyNPC_AI::BrokenElementDetected(Destruction* element) {
  if (!element || brokenElementDetected || element->alreadyDetected) return;
  brokenElementDetected = true;
  movementEnable = false;
  startRoutine(AngerRoutine(Ref<Destruction>(element)));
}

// Walks once per physics step, with the step as its delta.
Routine EnemyNPC_AI::AngerRoutine(Ref<Destruction> element) {
  currentSpeed = 0;
  if (anim) anim->ResetTrigger("return");
  co_await Seconds(0.5);

  if (SceneObject* to = angerPointOf(element)) SetRotationVector(to->position());
  co_await NextPhysicsStep();
  for (SceneObject* to = angerPointOf(element); to && !MoveToDirectPoint(to); to = angerPointOf(element)) {
    SetRotationVector(to->position());
    co_await NextPhysicsStep();
  }
  const bool repairable = element && element->canBeRepair;
  if (element) body_y_rotation = element->AI_yRotation;
  currentSpeed = 0;
  PlaySpecificAnimation(repairable ? "Anger" : "Anger_Loop");
  playOwnSound(angerSound);
  co_await Seconds(angerTimer);

  ++angerCount;
  if (anim) anim->SetTrigger("return");
  if (element) {
    element->alreadyDetected = true;
    // The repair restores the object and clears its broken and detected flags.
    if (element->canBeRepair) element->FixElement();
  }
  movementEnable = true;
  brokenElementDetected = false;
  if (AmITooCloseToMyTarget()) DestinationReached();
}

bool EnemyNPC_AI::AmITooCloseToMyTarget() {
  if (interaction < 0 || interaction >= static_cast<int>(actions.size()) || !actions[interaction]) return true;
  const SceneObject* spot = performed(actions[interaction].get())->closestPoint.get();
  if (!spot) return true;
  const Vec3 a = bodyPosition(), b = spot->position();
  return std::hypot(a.x - b.x, a.y - b.y) < kCloseToSpot;
}

}  // namespace qp::game
