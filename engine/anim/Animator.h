#pragma once
// Plays a content-defined controller (AnimatorController.h): float, bool and trigger
// parameters by name, transitions on them, and the state's sprite frames. Each frame, after
// the per-frame updates, the animator advances by the scaled frame time (× speed × the
// state's speed) and then takes at most one transition: those from any state first, then
// those from the current state, each in file order; the first whose conditions hold (and
// whose exit time has come) wins and consumes the triggers it tested. A transition from any
// state never re-enters the current state. A trigger stays set until a transition uses it.
//
// Parameters that the controller does not declare may be set and read; they drive nothing.
// Switched off and on again, an animator starts over in its default state with the declared
// defaults, unless keepStateOnDisable is set.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace qp {

class Animator : public Component {
 public:
  std::string controller;  // a controller file relative to the content folder (or absolute)
  float speed = 1;
  bool keepStateOnDisable = false;

  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool GetTrigger(const std::string& name) const;
  // Jumps to the state at once, from its first frame (also when it is the current one).
  // False, and nothing changes, when the controller has no such state.
  bool Play(const std::string& stateName);

  // Empty when there is no controller.
  const std::string& currentStateName() const;
  bool IsInState(std::string_view stateName) const { return currentStateName() == stateName; }
  float stateTime() const { return time_; }
  // Passes through the current state's frames so far (1 = once through).
  float normalizedTime() const;
  // Index into the state's frames; -1 when it has none.
  int currentFrame() const;
  // The picture to draw now; empty when the state has no frames.
  const std::string& currentSprite() const;

  // A controller made in code instead of the file named by `controller`.
  void setController(std::shared_ptr<const AnimatorController> c);
  const AnimatorController* controllerData() const;

  // Advances by `dt` seconds and takes a transition; the world's frames call it.
  void update(float dt);
  void onLateFrame() override;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void ensureLoaded() const;
  void restart() const;
  bool holds(const AnimTransition& t) const;
  void enter(int state);

  mutable std::shared_ptr<const AnimatorController> data_;
  mutable bool loaded_ = false;
  mutable int state_ = -1;
  mutable float time_ = 0;
  mutable std::map<std::string, float, std::less<>> floats_;
  mutable std::map<std::string, bool, std::less<>> bools_;
  mutable std::set<std::string, std::less<>> triggers_;
  bool restartOnEnable_ = false;
};

}  // namespace qp
