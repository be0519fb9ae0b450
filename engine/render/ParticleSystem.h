#pragma once
// A small emitter: while playing it sends out `rate` particles a second from its object's
// position, each flying at `speed` along `direction` turned by up to `spread` degrees either
// way in the x/y plane, for `lifetime` seconds of game time. Particles live in world space, so
// they stay where they were sent when the emitter moves. Stop ends the emission and lets the
// particles in flight live out; disabling clears them. The spread is drawn from a generator of
// the system's own, so a run with fixed frame times always gives the same particles.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Color.h"

namespace qp {

class ParticleSystem : public Component {
 public:
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
  };

  std::string sprite;  // a picture file relative to the content folder
  Color color{};
  float rate = 10;       // particles per second
  float lifetime = 1;    // seconds
  float speed = 1;       // world units per second
  float size = 0.25f;    // world units
  Vec3 direction{0, 1, 0};
  float spread = 30;     // degrees
  int maxParticles = 100;
  int sortingOrder = 0;
  bool playOnAwake = false;

  void Play();
  void Stop();
  void Clear();
  bool isPlaying() const { return playing_; }
  const std::vector<Particle>& particles() const { return particles_; }

  // Ages, moves and emits by `dt` seconds; the world's frames call it with the scaled time.
  void simulate(float dt);
  void onFrame() override;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  float nextUnit();  // in [0, 1)
  void emit();

  std::vector<Particle> particles_;
  bool playing_ = false;
  float owed_ = 0;  // particles due but not yet sent
  std::uint32_t random_ = 0x9E3779B9u;
};

}  // namespace qp
