/*
 * Turns steering into motion once per physics step and holds the room, bounds and animation state
 * that go with it. ControlStep reads the input, eases `move` towards it, animates, applies the
 * bounds, looks ahead for blockers, and only then moves and turns the cat. A freeze or the
 * camera's free mode skips the whole step, while `active` set to false still runs it with no
 * motion. A room change swaps the bounds and gives up the next step to the arrival position.
 * GreenMile moves the cat outside this step, for a cat that is being caught.
 */
#include "game/cat/PlayerMovement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Joystick.h"
#include "game/ai/EnemyNPC_AI.h"
#include "game/camera/CameraController.h"
#include "game/cat/PawButton.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerInteraction.h"
#include "game/world/Door.h"
#include "game/world/Room.h"

namespace qp::game {

namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void PlayerMovement::Initialize() {
  if (initialized) return;
  instance = Ref<PlayerMovement>(this);
  if (currentRoom) {
    // Initialised first, because SetStartRoom copies the room's dimensions into the bounds.
    currentRoom->InitializeRoom();
    SetStartRoom(currentRoom.get());
  }
  rig = Ref<Rigidbody>(getComponent<Rigidbody>());
  anim = Ref<Animator>(object()->getComponentInChildren<Animator>());
  initialized = true;
  // Scales the configured speed once, so 8 becomes 1. Without the `initialized` check, the further
  // call from Player::Activate would shrink it again to 0.125.
  speed *= 0.125f;
}

void PlayerMovement::onPhysicsStep() {
  if (Player::instance && Player::instance->stopAllActions) return;
  if (CameraController::freeModeOn()) return;
  ControlStep();
}

void PlayerMovement::ControlStep() {
  // The first step after a room change only re-applies the arrival position.
  if (bugFixRequired) {
    PermanentTeleportBugFix();
    bugFixRequired = false;
    return;
  }
  const Input& in = world()->input();
  movement = {in.getAxisRaw("Horizontal"), in.getAxisRaw("Vertical")};
  if (PawButton::instance && PawButton::instance->joystick)
    movement = {PawButton::instance->joystick->Horizontal(), PawButton::instance->joystick->Vertical()};

  const float step = static_cast<float>(time().fixedDeltaTime);
  // The share of the gap closed in this step. With smoothSpeed 10 and a step of 0.02 s it is 0.2,
  // so a stick pushed from 0 to 1 gives 0.2, then 0.36. The clamp keeps a large product from
  // overshooting.
  const float t = clamp01(smoothSpeed * step);
  move.x += (movement.x - move.x) * t;
  move.y += (movement.y - move.y) * t;

  Vec2 animationInput = movement;
  if (!active) {
    // Cleared outright rather than eased, so the cat stops in this step and later starts from
    // rest. `movement` keeps the raw steering.
    move = {};
    animationInput = {};
  }
  AnimationControl(animationInput);

  // The bounds hold the position at the start of the step, before this step's motion.
  const Vec3 p = rig ? rig->position() : object()->position();
  const float cx = ControlOfMinMaxYMovement(p.x, minMaxX);
  const float cy = ControlOfMinMaxYMovement(p.y, minMaxY);
  // At an upper bound of 10 with a motion of 0.1 the target is 10.1. The next step first clamps
  // that to 10 and arrives at 10.1 again, so the overshoot does not grow.
  Vec3 target{cx + move.x * speed * step, cy + move.y * speed * step, p.z};

  const Vec3 direction{move.x, move.y, 0};
  RaycastHit hit;
  // The look-ahead grows with the eased steering: a `move` of length 1 reaches 3 units, one of 0.2
  // only 0.6. A blocker holds the cat at p on both axes, so it does not slide along.
  if (Physics::of(*world()).raycast(p, direction, std::sqrt(move.x * move.x + move.y * move.y) * 3, hit) &&
      hit.collider && hit.collider->object()->compareTag("Blockator"))
    target = p;

  if (rig)
    rig->MovePosition(target);
  else
    object()->setPosition(target);
  if (rotate) Rotate({move.x, move.y, 0});
}

bool PlayerMovement::PlayerMakeSomeMovement() const {
  // ControlStep does not run in free mode and `movement` keeps its last reading, which must not
  // count as steering.
  if (CameraController::freeModeOn()) return false;
  return movement.x > 0.1f || movement.x < -0.1f || movement.y > 0.1f || movement.y < -0.1f;
}

void PlayerMovement::UseStealthAbility(bool hide) {
  if (body) body->setActive(!hide);
  fullStealth = hide;
}

float PlayerMovement::ToOne(float current, float required, float smooth) const {
  // The clamped factor covers at most the whole gap, so a long frame lands on `required` and does
  // not pass it.
  return current + (required - current) * clamp01(static_cast<float>(time().deltaTime) * smooth);
}

// Used for both axes. x is the lowest and y the highest allowed value: with bounds {2, 8}, 1
// becomes 2 and 9 becomes 8.
float PlayerMovement::ControlOfMinMaxYMovement(float currentY, Vec2 bounds) {
  if (currentY < bounds.x) return bounds.x;
  if (bounds.y < currentY) return bounds.y;
  return currentY;
}

void PlayerMovement::SetStartRoom(Room* room) {
  currentRoom = Ref<Room>(room);
  // Without a room the previous bounds stay in force.
  if (!room) return;
  minMaxX = room->X_dimention;
  minMaxY = room->Y_dimention;
}

void PlayerMovement::SetNewRoomThrowDoor(Room* room, Door* door) {
  lastDoor = Ref<Door>(door);
  // Saved before currentRoom is overwritten, since MoveToPrevRoom needs it for the way back.
  prevRoom = currentRoom;
  currentRoom = Ref<Room>(room);
  if (room) {
    minMaxX = room->X_dimention;
    minMaxY = room->Y_dimention;
  }
  if (door && door->spawnZone) {
    pos = door->spawnZone->position();
    object()->setPosition(pos);
  }
  bugFixRequired = true;
}

// Enemies are asked to leave first, and the cat stays if they all can. Otherwise the cat goes back
// itself, to the spawn zone of the brotherDoor of the door it last used, provided it has a
// previous room.
void PlayerMovement::MoveToPrevRoom() {
  const bool noPrevRoom = !prevRoom;
  bool suc = false;
  if (Player::instance) Player::instance->RemoveEnemiesInPrevRoom(suc);
  if (suc || noPrevRoom) return;
  SetNewRoomThrowDoor(prevRoom.get(), lastDoor ? lastDoor->brotherDoor.get() : nullptr);
}

void PlayerMovement::PermanentTeleportBugFix() { object()->setPosition(pos); }

void PlayerMovement::AnimationControl(Vec2 m) {
  const float step = static_cast<float>(time().fixedDeltaTime);
  // Eased separately from `move`: at a step of 0.02 s the factor is 0.3, so full steering gives
  // 0.3, then 0.51.
  animSpeed += (std::sqrt(m.x * m.x + m.y * m.y) - animSpeed) * clamp01(step * 15);
  if (!anim) return;
  anim->SetFloat("speed", animSpeed);
  anim->SetBool("stealth", stealthMovement);
}

void PlayerMovement::Rotate(Vec3 look) {
  // With almost no motion there is no direction to take, and atan2 of zeros would swing the cat to
  // 0, so the last heading is kept.
  if (look.x * look.x + look.y * look.y + look.z * look.z < 9.99999944e-11f || !body) return;
  // Going right (1, 0) gives 0 and going up (0, 1) gives -90.
  body->setLocalEulerAngles({0, std::atan2(-look.y, look.x) * kDegrees, 0});
}

void PlayerMovement::faceTowards(Vec3 target) {
  if (!body) return;
  const Vec3 d = target - object()->position();
  // Measured from the z axis, then shifted by 90 below to match Rotate: a target along +x gives 90
  // - 90 = 0. One along -x gives -90, wrapped to 270, and ends at 180.
  float yaw = std::atan2(d.x, d.z) * kDegrees;
  if (yaw < 0) yaw += 360;
  body->setLocalEulerAngles({0, yaw - 90, 0});
}

void PlayerMovement::play(const std::string& state) {
  if (anim) anim->Play(state);
}

// "Door" sets a trigger, while the other three names are themselves the states to play. Any other
// name is ignored.
void PlayerMovement::InteractionAnimations(const std::string& action) {
  if (action == "Door") {
    if (anim) anim->SetTrigger("OpenDoor");
  } else if (action == "AttackMouse" || action == "Shit" || action == "Paw") {
    play(action);
  }
}

void PlayerMovement::Idle() { play("Idle"); }

void PlayerMovement::Win() {
  if (PlayerInteraction::instance) PlayerInteraction::instance->Win();
  // The heading that Rotate gives for moving down, (0, -1).
  if (body) body->setLocalEulerAngles({0, 90, 0});
  play("Dance");
}

void PlayerMovement::CatchReaction(EnemyNPC_AI* executor) {
  // The freeze also stops ControlStep, so steering no longer competes with the poses and moves of
  // the catch.
  if (Player::instance) Player::instance->stopAllActions = true;
  play("Fear");
  if (executor) faceTowards(executor->object()->position());
}

// Makes one physics step's worth of progress per call, so the caller has to repeat it. Within 1
// unit in x and y the cat stops and turns to the executor.
void PlayerMovement::GreenMile(SceneObject* to, EnemyNPC_AI* executor) {
  if (!to) return;
  const Vec3 here = object()->position();
  const Vec3 there = to->position();
  const float dx = there.x - here.x, dy = there.y - here.y;
  if (std::sqrt(dx * dx + dy * dy) > 1) {
    faceTowards(there);
    const Vec3 d = there - here;
    const float len = d.length();
    const float maxStep = speed * static_cast<float>(time().fixedDeltaTime);
    // The factor cuts the offset to one step: with maxStep 0.04 and a distance of 5 it is 0.008. A
    // target closer than one step is reached exactly.
    object()->setPosition(len <= maxStep || len == 0 ? there : here + d * (maxStep / len));
    if (anim) anim->SetFloat("speed", 1);
  } else {
    if (executor) faceTowards(executor->object()->position());
    if (anim) anim->SetFloat("speed", 0);
  }
}

void PlayerMovement::Execution(EnemyNPC_AI* executor) {
  if (anim) anim->SetFloat("speed", 0);
  // The attack timer picks the animation: 4 or more plays the old man's, while a lower value or no
  // executor plays the dog's.
  play(executor && executor->catAttackTimer >= 4 ? "Cat_Attacked_OldMan" : "Cat_Attacked_Dog");
}

void registerPlayerMovement(Registry& registry) {
  registry.component<PlayerMovement>("PlayerMovement")
      .field("minMaxX", &PlayerMovement::minMaxX)
      .field("minMaxY", &PlayerMovement::minMaxY)
      .field("lastDoor", &PlayerMovement::lastDoor)
      .field("prevRoom", &PlayerMovement::prevRoom)
      .field("currentRoom", &PlayerMovement::currentRoom)
      .field("fullStealth", &PlayerMovement::fullStealth)
      .field("stealthMovement", &PlayerMovement::stealthMovement)
      .field("active", &PlayerMovement::active)
      .field("speed", &PlayerMovement::speed)
      .field("rotate", &PlayerMovement::rotate)
      .field("movement", &PlayerMovement::movement)
      .field("smoothSpeed", &PlayerMovement::smoothSpeed)
      .field("move", &PlayerMovement::move)
      .field("body", &PlayerMovement::body)
      .field("smoothRotation", &PlayerMovement::smoothRotation)
      .field("animSpeed", &PlayerMovement::animSpeed)
      .field("bugFixRequired", &PlayerMovement::bugFixRequired)
      .field("pos", &PlayerMovement::pos)
      .method("MakePlayerStop", &PlayerMovement::MakePlayerStop)
      .method("UseStealthAbility", &PlayerMovement::UseStealthAbility)
      .method("Idle", &PlayerMovement::Idle);
}

}  // namespace qp::game
