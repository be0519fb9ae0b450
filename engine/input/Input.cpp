/*
 * Turns reported axes, buttons and keys into held state plus one-frame edge sets. A setter first
 * passes the raw report to the observer, then records an edge only when the held state really
 * changes. Edges gather until endFrame clears them, so a press and release within one frame shows
 * both.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace qp {

void Input::setAxis(std::string_view name, float value) {
  if (observer_) observer_->axisSet(name, value);
  auto it = axes_.find(name);
  // The observer has already received the unclamped value; 1.5 is stored as 1.
  float v = std::clamp(value, -1.0f, 1.0f);
  if (it == axes_.end()) axes_.emplace(std::string(name), v);
  else it->second = v;
}

float Input::getAxisRaw(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::setButton(std::string_view name, bool down) {
  if (observer_) observer_->buttonSet(name, down);
  bool held = held_.find(name) != held_.end();
  // A repeated press while held adds no new down edge.
  if (down && !held) {
    held_.emplace(name);
    down_.emplace(name);
  } else if (!down && held) {
    // Erasing by string_view directly would need C++23, hence the find.
    held_.erase(held_.find(name));
    up_.emplace(name);
  }
}

bool Input::getButton(std::string_view name) const { return held_.find(name) != held_.end(); }
bool Input::getButtonDown(std::string_view name) const { return down_.find(name) != down_.end(); }
bool Input::getButtonUp(std::string_view name) const { return up_.find(name) != up_.end(); }

void Input::setKey(KeyCode key, bool down) {
  if (observer_) observer_->keySet(key, down);
  int k = static_cast<int>(key);
  bool held = keysHeld_.count(k) != 0;
  if (down && !held) {
    keysHeld_.insert(k);
    keysDown_.insert(k);
  } else if (!down && held) {
    keysHeld_.erase(k);
    keysUp_.insert(k);
  }
}

bool Input::getKey(KeyCode key) const { return keysHeld_.count(static_cast<int>(key)) != 0; }
bool Input::getKeyDown(KeyCode key) const { return keysDown_.count(static_cast<int>(key)) != 0; }
bool Input::getKeyUp(KeyCode key) const { return keysUp_.count(static_cast<int>(key)) != 0; }

void Input::releaseAll() {
  if (observer_) observer_->allReleased();
  for (auto& a : axes_) a.second = 0;
  // Held names must become up edges before held_ is cleared, or getButtonUp would miss them.
  for (const auto& b : held_) up_.insert(b);
  held_.clear();
  for (int k : keysHeld_) keysUp_.insert(k);
  keysHeld_.clear();
}

void Input::endFrame() {
  down_.clear();
  up_.clear();
  keysDown_.clear();
  keysUp_.clear();
}

}  // namespace qp
