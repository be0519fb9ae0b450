// The resident's body: the wanted heading, the smooth turn along the shorter arc, and the
// eased walking speed sent to the animator.
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "game/ai/Basic_AI.h"

namespace qp::game {

namespace {

constexpr float kTurnRate = 5;  // share of the remaining turn per second
constexpr float kEaseRate = 5;  // share of the remaining speed change per second
constexpr float kStandingSpeed = 0.1f;

float frameShare(float rate, double delta) { return std::clamp(rate * static_cast<float>(delta), 0.0f, 1.0f); }

}  // namespace

Vec3 Basic_AI::bodyPosition() const { return body ? body->position() : object()->position(); }

// The body's forward axis points from the target toward the body.
void Basic_AI::SetRotationVector(Vec3 target) {
  body_y_rotation = Quat::lookRotation(bodyPosition() - target).yawDegrees();
}

void Basic_AI::SetRotationVectorInstantly(Vec3 target) {
  SetRotationVector(target);
  bodyRot = body_y_rotation;
}

void Basic_AI::VisualAndAnimationController() {
  RotationController();
  AnimationController();
}

// The difference is taken into (-180, 180], so the body always turns along the shorter arc;
// bodyRot itself is not wrapped.
void Basic_AI::RotationController() {
  const float t = frameShare(kTurnRate, time().deltaTime);
  float diff = std::fmod(body_y_rotation - bodyRot, 360.0f);
  if (diff < 0) diff += 360;
  if (diff > 180) diff -= 360;
  bodyRot += diff * t;
  if (body) body->setLocalRotation(Quat::yaw(bodyRot));  // (0, bodyRot, 0)
}

void Basic_AI::AnimationController() {
  if (!anim) return;
  if (currentSpeed < kStandingSpeed)
    animSpeed = 0;
  else
    animSpeed += (currentSpeed - animSpeed) * frameShare(kEaseRate, time().deltaTime);
  anim->SetFloat("speed", animSpeed);
}

}  // namespace qp::game
