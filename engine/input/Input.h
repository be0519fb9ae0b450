#pragma once
// Input state, fed from outside (the app's event loop, the scenario runner, tests) and read by
// the game. "Down this frame" flags last until the end of the frame in which the press arrived.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace qp {

enum class KeyCode : int {
  None = 0,
  Escape = 27,
  Space = 32,
  Return = 13,
  Backspace = 8,
  A = 'a', D = 'd', E = 'e', S = 's', W = 'w',
  LeftArrow = 1001, RightArrow, UpArrow, DownArrow,
  F11 = 1100, F12,
};

// Told of every change fed into the input from outside (the run recorder listens).
class InputObserver {
 public:
  virtual ~InputObserver() = default;
  virtual void axisSet(std::string_view name, float value) = 0;
  virtual void buttonSet(std::string_view name, bool down) = 0;
  virtual void keySet(KeyCode key, bool down) = 0;
  virtual void allReleased() = 0;
};

class Input {
 public:
  // One observer at a time; null stops the reports.
  void setObserver(InputObserver* observer) { observer_ = observer; }
  InputObserver* observer() const { return observer_; }

  // Raw axis values in [-1, 1] by name ("Horizontal", "Vertical").
  void setAxis(std::string_view name, float value);
  float getAxisRaw(std::string_view name) const;

  // Named buttons ("Action", "Cancel", ...).
  void setButton(std::string_view name, bool down);
  bool getButton(std::string_view name) const;
  bool getButtonDown(std::string_view name) const;
  bool getButtonUp(std::string_view name) const;

  void setKey(KeyCode key, bool down);
  bool getKey(KeyCode key) const;
  bool getKeyDown(KeyCode key) const;
  bool getKeyUp(KeyCode key) const;

  // Drops every held axis, button and key (focus lost, scenario reset).
  void releaseAll();
  // Called by the world when a frame ends.
  void endFrame();

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, float, Hash, std::equal_to<>> axes_;
  std::unordered_set<std::string, Hash, std::equal_to<>> held_, down_, up_;
  std::unordered_set<int> keysHeld_, keysDown_, keysUp_;
  InputObserver* observer_ = nullptr;
};

}  // namespace qp
