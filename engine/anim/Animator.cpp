/*
 * Runs a state machine over a shared, read-only controller, keeping the current state, the time in
 * it and the parameter values per animator. Nearly every entry point goes through ensureLoaded()
 * first, which fetches the controller once and puts the animator in its default state. update()
 * then advances the time, looks for a transition that holds() accepts and enters its target, while
 * the sprite accessors derive the frame from state and time on demand.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/appsupport/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace qp {

namespace {
// Accessors that return a reference hand this out when there is no name or picture; a temporary
// would dangle.
const std::string kNone;
}

// The controller is read on first use rather than when the animator is made, so that the
// parameters a component sets before the animator's own callbacks are kept.
void Animator::ensureLoaded() const {
  if (loaded_) return;
  // Set before the attempt, so a file that fails to load is tried and logged once, not on every
  // later call.
  loaded_ = true;
  if (!data_ && !controller.empty()) {
    std::string path = controller;
    // With a content root of "/game/data", "cat.json" becomes "/game/data/cat.json". Without a
    // world or a root the path is used as written.
    if (path.front() != '/' && world()) {
      const std::string& root = SceneManager::of(*world()).contentRoot();
      if (!root.empty()) path = root + "/" + path;
    }
    std::string error;
    data_ = AnimatorController::load(path, error);
    if (!data_) Log::global().error("animator on \"" + (object() ? object()->path() : std::string()) + "\": " + error);
  }
  restart();
}

// Const because the lazy load in const getters ends here, which is why the playback members are
// mutable. It drops undeclared parameters and pending triggers too, and without a controller
// leaves the state at -1.
void Animator::restart() const {
  floats_.clear();
  bools_.clear();
  triggers_.clear();
  state_ = -1;
  time_ = 0;
  if (!data_) return;
  for (const auto& p : data_->parameters) {
    if (p.type == AnimParamType::Float) floats_[p.name] = p.defaultFloat;
    else if (p.type == AnimParamType::Bool) bools_[p.name] = p.defaultBool;
  }
  state_ = data_->defaultState;
}

// Marks the animator as loaded, so the file named by `controller` is not read afterwards. State
// indices are used unchecked later, so a controller built in code must keep them in range.
void Animator::setController(std::shared_ptr<const AnimatorController> c) {
  data_ = std::move(c);
  loaded_ = true;
  restart();
}

const AnimatorController* Animator::controllerData() const {
  ensureLoaded();
  return data_.get();
}

void Animator::onEnable() {
  if (restartOnEnable_ && loaded_) restart();
  restartOnEnable_ = false;
}

void Animator::onDisable() { restartOnEnable_ = !keepStateOnDisable; }

void Animator::onLateFrame() { update(float(time().deltaTime)); }

// ---- parameters ----

void Animator::SetFloat(const std::string& name, float value) {
  // Must come before the store: the first load ends in restart(), which would wipe the value.
  ensureLoaded();
  floats_[name] = value;
}

float Animator::GetFloat(const std::string& name) const {
  ensureLoaded();
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Animator::SetBool(const std::string& name, bool value) {
  ensureLoaded();
  bools_[name] = value;
}

bool Animator::GetBool(const std::string& name) const {
  ensureLoaded();
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::SetTrigger(const std::string& name) {
  ensureLoaded();
  triggers_.insert(name);
}

void Animator::ResetTrigger(const std::string& name) {
  ensureLoaded();
  triggers_.erase(name);
}

bool Animator::GetTrigger(const std::string& name) const {
  ensureLoaded();
  return triggers_.count(name) > 0;
}

// ---- states ----

bool Animator::Play(const std::string& stateName) {
  ensureLoaded();
  const int s = data_ ? data_->findState(stateName) : -1;
  if (s < 0) {
    Log::global().write("animator on \"" + (object() ? object()->path() : std::string()) + "\": no state \"" +
                        stateName + "\"");
    return false;
  }
  enter(s);
  return true;
}

void Animator::enter(int state) {
  state_ = state;
  time_ = 0;
}

const std::string& Animator::currentStateName() const {
  ensureLoaded();
  return data_ && state_ >= 0 ? data_->states[state_].name : kNone;
}

float Animator::normalizedTime() const {
  ensureLoaded();
  return data_ && state_ >= 0 ? time_ / data_->states[state_].length() : 0.0f;
}

int Animator::currentFrame() const {
  ensureLoaded();
  if (!data_ || state_ < 0) return -1;
  const AnimState& s = data_->states[state_];
  const int n = int(s.frames.size());
  if (n == 0) return -1;
  // With 4 frames at 10 per second, 0.55 s gives 5: a looping state shows 5 mod 4 = frame 1,
  // others hold frame 3. Time can go negative with a negative speed; -0.05 s gives -1, which a
  // loop wraps to frame 3.
  const double f = std::floor(double(time_) * s.frameRate);
  if (s.loop) {
    const double m = std::fmod(f, double(n));
    return int(m < 0 ? m + n : m);
  }
  return f < 0 ? 0 : (f >= n ? n - 1 : int(f));
}

const std::string& Animator::currentSprite() const {
  const int f = currentFrame();
  return f < 0 ? kNone : data_->states[state_].frames[f];
}

// ---- the update ----

bool Animator::holds(const AnimTransition& t) const {
  if (t.exitTime >= 0 && normalizedTime() < t.exitTime) return false;
  for (const AnimCondition& k : t.when) {
    switch (k.test) {
      case AnimCondition::Test::Greater:
        // Written as a negated comparison so that a NaN value fails both this test and Less.
        if (!(GetFloat(k.param) > k.threshold)) return false;
        break;
      case AnimCondition::Test::Less:
        if (!(GetFloat(k.param) < k.threshold)) return false;
        break;
      case AnimCondition::Test::Is:
        if (GetBool(k.param) != k.value) return false;
        break;
      case AnimCondition::Test::Trigger:
        if (!triggers_.count(k.param)) return false;
        break;
    }
  }
  return true;
}

void Animator::update(float dt) {
  ensureLoaded();
  if (!data_ || state_ < 0) return;
  time_ += dt * speed * data_->states[state_].speed;
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimTransition& t : data_->transitions) {
      // Pass 0 tries transitions from any state, pass 1 those from the current one. Only pass 1
      // can lead back into the current state, which restarts it.
      const bool candidate = pass == 0 ? (t.from == AnimTransition::kAnyState && t.to != state_) : t.from == state_;
      if (!candidate || !holds(t)) continue;
      // Only the winning transition uses up its triggers; those tested by rejected ones stay set.
      for (const AnimCondition& k : t.when)
        if (k.test == AnimCondition::Test::Trigger) triggers_.erase(k.param);
      enter(t.to);
      return;
    }
  }
}

}  // namespace qp
