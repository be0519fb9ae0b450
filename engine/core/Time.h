#pragma once
#include <cstdint>

namespace qp {

// The clocks of one world. Game time is scaled by timeScale (1 in play, 0.001 in a pause,
// 0 under an overlay); real time always runs.
struct Time {
  double deltaTime = 0;          // scaled time of the current frame
  double unscaledDeltaTime = 0;  // real time of the current frame
  double fixedDeltaTime = 0.02;  // one physics step of game time
  double timeScale = 1;
  double time = 0;               // scaled seconds since the world started
  double unscaledTime = 0;       // real seconds since the world started
  double fixedTime = 0;          // game time of the physics steps run so far
  int maxPhysicsStepsPerFrame = 10;
  std::uint64_t frameCount = 0;        // frames started so far
  std::uint64_t physicsStepCount = 0;  // physics steps started so far
  bool inPhysicsStep = false;

  // The delta a callback should integrate with: the fixed step inside a physics step.
  double stepDelta() const { return inPhysicsStep ? fixedDeltaTime : deltaTime; }
};

}  // namespace qp
