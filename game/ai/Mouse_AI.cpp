#include "game/ai/Mouse_AI.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/appsupport/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Registry.h"
#include "game/cat/PlayerInteraction.h"
#include "game/cat/PlayerMovement.h"
#include "game/world/InventoryAction.h"
#include "game/world/InventoryElement.h"
#include "game/world/Room.h"

namespace qp::game {

namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
constexpr float kArrivalDistance = 0.05f;
constexpr float kTurnDistance = 1;  // closer than this the mouse no longer turns to its target

}  // namespace

Mouse_AI::Mouse_AI() = default;
Mouse_AI::~Mouse_AI() = default;

void Mouse_AI::onCreate() {
  anim = Ref<Animator>(object()->getComponentInChildren<Animator>());
  // Home is where the body stands now (the mouse itself without a body).
  pos = body ? body->position() : object()->position();
  eulers = body ? body->localEulerAngles() : Vec3{};
  // Content must give the mouse these; say which is missing rather than fail later unseen.
  const char* missing[3] = {actionPointMove.isSet() ? nullptr : "actionPointMove", myRoom.isSet() ? nullptr : "myRoom",
                            giveToPlayer.isSet() ? nullptr : "giveToPlayer"};
  for (const char* field : missing)
    if (field) Log::global().error("Mouse_AI \"" + object()->name() + "\": no " + field + " set");
}

void Mouse_AI::onFrame() {
  AnimationController();
  if (!completeAll) {
    Action();
    return;
  }
  if (!die) return;
  lifeTimer -= static_cast<float>(time().deltaTime);
  if (lifeTimer <= 0) finishCatch();
}

void Mouse_AI::AnimationController() {
  if (!anim) return;
  const float t = std::clamp(5 * static_cast<float>(time().deltaTime), 0.0f, 1.0f);
  animSpeed += (currentSpeed - animSpeed) * t;
  anim->SetFloat("speed", animSpeed);
}

void Mouse_AI::Action() {
  if (!myAction || !myAction->IsComplete()) return;  // no bait yet: at home
  const PlayerMovement* cat = PlayerMovement::instance.live();
  const Vec3 spot = actionPointMove ? actionPointMove->position() : pos;
  if (!cat || !myRoom || cat->currentRoom.get() != myRoom.get()) {
    MoveToDirectPoint(spot);
  } else if (cat->fullStealth) {
    if (scareTimer > 0) {
      scareTimer -= static_cast<float>(time().deltaTime);
      currentSpeed = 0;  // holds still while the cat hides
    } else if (MoveToDirectPoint(spot)) {
      completeAll = true;
    }
  } else if (MoveToDirectPoint(pos) && body) {
    body->setLocalEulerAngles(eulers);
  }
}

bool Mouse_AI::MoveToDirectPoint(Vec3 point) {
  const Vec3 from = object()->position();
  const Vec3 d = point - from;
  const float distance = d.length();
  const float step = movementSpeed * static_cast<float>(time().deltaTime);
  const Vec3 to = distance <= step ? point : from + d * (step / distance);
  if (distance > 0) object()->setPosition(to);
  const float left = (point - to).length();
  if (left > kTurnDistance) Rotate(point);
  const bool arrived = left < kArrivalDistance;
  currentSpeed = arrived ? 0 : 1;
  return arrived;
}

// The body faces the point (residents on routines turn the other way round).
void Mouse_AI::Rotate(Vec3 look) {
  if (look.x * look.x + look.y * look.y + look.z * look.z < 1e-10f || !body) return;
  const Vec3 d = look - body->position();
  body->setLocalEulerAngles({0, std::atan2(d.x, d.z) * kDegrees, 0});
}

void Mouse_AI::onTriggerStay(Collider& other) {
  if (!other.object()->compareTag("Player") || !completeAll || given) return;
  PlayerMovement* cat = PlayerMovement::instance.live();
  if (!cat || cat->fullStealth) return;
  // Played once: playing a state again starts it over, which would hold the catch on its first
  // picture for as long as the cat stays in the trigger.
  if (!die) {
    cat->InteractionAnimations("AttackMouse");
    if (AudioSource* source = getComponent<AudioSource>(); source && !squeak.empty()) source->PlayOneShot(squeak);
  }
  cat->MakePlayerStop(true);
  if (PlayerInteraction* interaction = PlayerInteraction::instance.live()) interaction->SetInteractionElement(nullptr);
  die = true;
}

void Mouse_AI::finishCatch() {
  if (given) return;
  given = true;
  if (PlayerMovement* cat = PlayerMovement::instance.live()) cat->MakePlayerStop(false);
  if (giveToPlayer) giveToPlayer->ActivateElement();
  object()->setActive(false);
}

// A caught mouse switched off before its time (by the level, not by its end) still lets the cat
// go and hands its item over: otherwise the cat would stand frozen and the item be lost.
void Mouse_AI::onDisable() {
  if (die && !given && !isDestroying()) finishCatch();
}

void registerMouseAI(Registry& registry) {
  registry.component<Mouse_AI>("Mouse_AI")
      .field("myAction", &Mouse_AI::myAction)
      .field("actionPointMove", &Mouse_AI::actionPointMove)
      .field("giveToPlayer", &Mouse_AI::giveToPlayer)
      .field("squeak", &Mouse_AI::squeak).names(ContentFile::Sound)
      .field("body", &Mouse_AI::body)
      .field("scareTimer", &Mouse_AI::scareTimer)
      .field("completeAll", &Mouse_AI::completeAll)
      .field("pos", &Mouse_AI::pos)
      .field("eulers", &Mouse_AI::eulers)
      .field("myRoom", &Mouse_AI::myRoom)
      .field("movementSpeed", &Mouse_AI::movementSpeed)
      .field("animSpeed", &Mouse_AI::animSpeed)
      .field("currentSpeed", &Mouse_AI::currentSpeed)
      .field("die", &Mouse_AI::die)
      .field("lifeTimer", &Mouse_AI::lifeTimer);
}

}  // namespace qp::game
