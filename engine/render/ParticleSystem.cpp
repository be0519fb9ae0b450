/*
 * Moves a list of particles forward by one frame's time and then sends out what the rate owes.
 * onFrame drives simulate, which calls emit, which draws its angle from nextUnit. Particles keep
 * moving whether or not playing_ is set; only emission depends on it.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace qp {

void ParticleSystem::Play() {
  if (!isActiveAndEnabled()) return;
  playing_ = true;
}

void ParticleSystem::Stop() {
  playing_ = false;
  owed_ = 0;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::onEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::onDisable() {
  Stop();
  Clear();
}

void ParticleSystem::onFrame() { simulate(float(time().deltaTime)); }

float ParticleSystem::nextUnit() {
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  // The top 24 bits fit a float exactly, so the result never rounds up to 1.
  return float(random_ >> 8) / 16777216.0f;
}

void ParticleSystem::emit() {
  const float turn = (nextUnit() * 2 - 1) * spread * kDegToRad;
  const float c = std::cos(turn), s = std::sin(turn);
  const Vec3 d = direction.normalized();
  const Vec3 v{d.x * c - d.y * s, d.x * s + d.y * c, d.z};
  particles_.push_back({object()->position(), v * speed, 0});
}

void ParticleSystem::simulate(float dt) {
  if (dt < 0) dt = 0;
  for (auto& p : particles_) {
    p.age += dt;
    p.position += p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [this](const Particle& p) { return p.age >= lifetime; }),
                   particles_.end());
  if (!playing_) return;
  // A rate of 10 and a dt of 0.25 owe 2.5: two go out and 0.5 carries over.
  owed_ += rate * dt;
  while (owed_ >= 1) {
    // Paid even when the list is full, so no burst follows once there is room.
    owed_ -= 1;
    if (int(particles_.size()) < maxParticles) emit();
  }
}

}  // namespace qp
