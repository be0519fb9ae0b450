// The enemy's catch of the cat: the chase to the cat, the execution with the attack animation,
// and the revive-or-lose offer at the end. The routine runs on physics steps; the cat's side
// (fear, being walked to the catching spot, its caught animation) is PlayerMovement's.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/RoutineWaits.h"
#include "game/ai/EnemyNPC_AI.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerInteraction.h"
#include "game/cat/PlayerMovement.h"
#include "game/core/TimerTillLose.h"
#include "game/ui/UIController.h"
#include "game/world/Room.h"

namespace qp::game {

namespace {

constexpr float kStrikeDistance = 2;

// The cat's visual body, or the cat itself without one.
SceneObject* catBody(const PlayerMovement* cat) {
  if (!cat) return nullptr;
  return cat->body ? cat->body.get() : cat->object();
}

}  // namespace

void EnemyNPC_AI::ChaseStep(SceneObject* point) {
  if (PlayerMovement* cat = PlayerMovement::instance.live()) cat->GreenMile(point, this);
  if (Player* player = Player::instance.live()) {
    SetRotationVector(player->object()->position());
    MoveToDirectPoint(player->object());
  }
}

bool EnemyNPC_AI::CatWithinReach() const {
  const SceneObject* b = catBody(PlayerMovement::instance.live());
  if (!b) return true;
  const Vec3 behind = b->position() - b->right() * 2;
  const Vec3 here = object()->position();
  return std::hypot(here.x - behind.x, here.y - behind.y) <= kStrikeDistance;
}

// An anger in progress is abandoned: its object stays broken and undetected, so it can anger
// the resident again. From the next frame the watch stops the resident's own routine while the
// attack routine moves it.
void EnemyNPC_AI::AttackCat() {
  if (brokenElementDetected) {
    stopAllRoutines();
    brokenElementDetected = false;
  }
  movementEnable = false;
  playOwnSound(catchSound);
  startRoutine(AttackCatRoutine());
  movementEnable = true;
}

Routine EnemyNPC_AI::AttackCatRoutine() {
  const float savedSpeed = anim ? anim->GetFloat("speed") : 0;
  if (anim) {
    anim->SetTrigger("return");
    anim->SetFloat("speed", 1);
    anim->SetBool("angry", true);
  }
  // The catching spot: the walking-line point of the cat's room nearest to the cat.
  Ref<SceneObject> point;
  if (PlayerMovement* cat = PlayerMovement::instance.live(); cat && cat->currentRoom)
    point = Ref<SceneObject>(cat->currentRoom->GetClosestAILinePoint(cat->object()));
  currentSpeed = maxSpeed;
  if (PlayerInteraction* interaction = PlayerInteraction::instance.live())
    interaction->ActivateDestructionSystem(false, nullptr);
  if (PlayerMovement* cat = PlayerMovement::instance.live()) cat->CatchReaction(this);

  // The chase: every physics step the cat is walked to the catching spot while the resident
  // walks to the cat, until the resident stands within reach of the point two units behind the
  // cat's body (or the cat is gone).
  co_await EachTick(Tick::PhysicsStep, [&] { ChaseStep(point.get()); }).until([this] { return CatWithinReach(); });

  // The execution.
  rotationEnable = false;
  if (point) object()->setPosition(point->position());
  if (body) body->setRotation(Quat::yaw(deathBlow_y));
  PlayerMovement* cat = PlayerMovement::instance.live();
  if (catAnimPos && cat) {
    cat->object()->setPosition(catAnimPos->position());
    if (cat->body) cat->body->setLocalRotation(Quat{});
  }
  if (cat) cat->Execution(this);
  PlaySpecificAnimation("Attack");
  if (anim) anim->SetFloat("speed", 0);
  co_await Seconds(catAttackTimer);

  if (anim) anim->SetFloat("speed", savedSpeed);
  currentSpeed = savedSpeed;
  if (PlayerMovement* c = PlayerMovement::instance.live()) c->Idle();
  if (anim) anim->SetBool("angry", false);
  movementEnable = true;
  rotationEnable = true;
  if (Player* player = Player::instance.live()) player->stopAllActions = false;
  if (TimerTillLose* countdown = TimerTillLose::instance.live()) countdown->RecoverTimer();
  if (UIController* ui = UIController::instance.live()) ui->ReviveBeforeLose();
}

}  // namespace qp::game
