#pragma once
// A played run's input, frame by frame: what the front end fed into the input and the pointer
// between frames, the focus changes, the frame time and the screen size, each stamped with the
// frame it came before. Written into a recording as one compact list, [frame, kind, values...]:
//
//   [0, "frameTime", 0.0166667], [0, "axis", "Horizontal", 1], [41, "button", "Action", 1],
//   [42, "button", "Action", 0], [90, "down", 960, 540, 0], [91, "up", 960, 540, 0]
//
// and played back by feeding each frame's entries in order before running that frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Json.h"

namespace qp {

class World;
class PointerEvents;

struct TrackEvent {
  enum class Kind : std::uint8_t {
    Axis,          // name, value
    Button,        // name, down
    Key,           // key code, down
    ReleaseAll,
    PointerMove,   // point, pointer id
    PointerDown,
    PointerUp,
    PointerLeave,  // pointer id
    Focus,         // has focus
    FrameTime,     // seconds
    Screen,        // width, height
  };
  std::uint32_t frame = 0;
  Kind kind = Kind::Axis;
  std::string name;  // the axis or button
  int code = 0;      // key code, pointer id, down, focus, screen width
  double value = 0;  // axis value, frame time, screen height
  Vec2 point;
};

struct InputTrack {
  std::uint64_t frames = 0;  // frames the track runs, events or not
  std::vector<TrackEvent> events;  // in the order they came, frames ascending
};

Json trackEventsToJson(const std::vector<TrackEvent>& events);
// Reads the list; every problem names the entry ("entry 12: ...") and goes to `errors`.
bool trackEventsFromJson(const Json& list, std::vector<TrackEvent>& events, std::vector<std::string>& errors);

// Where a track's entries go when played: the world's input, a pointer, the application.
struct TrackTarget {
  World& world;
  PointerEvents& pointer;
  double* frameTime;  // the frame time of the frames that follow
};
void applyTrackEvent(const TrackEvent& event, TrackTarget& target);

}  // namespace qp
