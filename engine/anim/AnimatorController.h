#pragma once
// What an animator plays, read from a content file (JSON, comments allowed):
//
//   {
//     "format": 1,
//     "parameters": [{"name": "speed", "type": "float", "default": 0},
//                    {"name": "stealth", "type": "bool"}, {"name": "OpenDoor", "type": "trigger"}],
//     "defaultState": "Idle",                      // optional: the first state
//     "states": [{"name": "Idle", "frames": ["art/cat/idle0.svg", "art/cat/idle1.svg"],
//                 "frameRate": 6, "loop": true, "speed": 1}, ...],
//     "transitions": [
//       {"from": "Idle", "to": "Walk", "when": [{"param": "speed", "greater": 0.1}]},
//       {"from": "Walk", "to": "Idle", "when": [{"param": "speed", "less": 0.1}]},
//       {"from": "*", "to": "Door", "when": [{"param": "OpenDoor"}]},   // any state; a trigger
//       {"from": "Paw", "to": "Idle", "exitTime": 1}                    // after one full pass
//     ]
//   }
//
// Conditions: "greater" / "less" (strict) for floats, "is": true|false for bools, the bare
// parameter for a trigger. A transition needs a condition or an exit time; the exit time counts
// passes through the state's frames. Pictures are files relative to the content folder.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qp {

enum class AnimParamType { Float, Bool, Trigger };

struct AnimParam {
  std::string name;
  AnimParamType type = AnimParamType::Float;
  float defaultFloat = 0;
  bool defaultBool = false;
};

struct AnimState {
  std::string name;
  std::vector<std::string> frames;
  float frameRate = 12;  // frames per second
  bool loop = true;
  float speed = 1;
  // Seconds of one pass through the frames (a state with no frames lasts one frame's time).
  float length() const { return float(frames.empty() ? 1 : frames.size()) / frameRate; }
};

struct AnimCondition {
  enum class Test { Greater, Less, Is, Trigger };
  std::string param;
  Test test = Test::Trigger;
  float threshold = 0;
  bool value = false;
};

struct AnimTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // a state index, or any state
  int to = 0;
  std::vector<AnimCondition> when;
  float exitTime = -1;  // passes through `from`'s frames; negative: none
};

class AnimatorController {
 public:
  std::vector<AnimParam> parameters;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  int defaultState = 0;

  int findState(std::string_view name) const;
  const AnimParam* findParam(std::string_view name) const;

  // Null and a message naming the file and the place when the text is not a valid controller.
  static std::shared_ptr<const AnimatorController> parse(const std::string& text, const std::string& fileName,
                                                         std::string& error);
  // Read once per path and kept: every animator of a kind shares one. A file that failed is
  // not read again; its message is given again.
  static std::shared_ptr<const AnimatorController> load(const std::string& path, std::string& error);
};

}  // namespace qp
