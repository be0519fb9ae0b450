#pragma once
// The peer house's layout: R rooms of 10 x 4 units in a row, a door on every inner wall, M
// breakables per room and the residents' four-waypoint routes, drawn from two fixed xorshift32
// streams so that every port of the peer scenario places everything alike, to the bit. Every
// value drawn has at most 21 significant bits, so it is exact in float. Pure data: no engine
// objects here.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace qp::peerhouse {

struct HouseParams {
  int rooms = 16;
  int residents = 10;
  int breakablesPerRoom = 8;
  int steps = 3000;
  bool cat = true;
  // How the stays reach the house: counted from the collision world's pairs
  // (Physics::overlapCount over the breakables, which no component hears), or heard, as the
  // game's doors and breakables hear them: every breakable and door has a component with a stay
  // callback, and the breakables' callbacks count them.
  bool staysHeard = false;
};

// Half extents of the boxes.
constexpr Vec2 kDoorHalf{0.5f, 2.0f};
constexpr Vec2 kBreakableHalf{0.5f, 0.5f};
constexpr Vec2 kResidentHalf{0.25f, 0.75f};

class Xorshift32 {
 public:
  explicit Xorshift32(std::uint32_t seed) : state_(seed) {}
  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // A 16-bit fraction in [0, 1).
  double fraction16() { return double(next() >> 16) / 65536.0; }

 private:
  std::uint32_t state_;
};

constexpr std::uint32_t kBreakableSeed = 0x85EBCA6Bu;
constexpr std::uint32_t kResidentSeed = 0x9E3779B9u;

using Route = std::array<Vec2, 4>;

// Centre of door d (0 .. rooms-2), on the wall between rooms d and d+1.
Vec2 doorCenter(int d);
// Centres of the breakables, room by room: breakable r * perRoom + j is the j-th of room r.
std::vector<Vec2> breakableCenters(int rooms, int perRoom);
// Each resident's four waypoints; it starts on the first.
std::vector<Route> residentRoutes(int residents, int rooms);

// Where the cat stands after step k and which way it looks (+1 or -1): 1/16 unit a step from
// x = 0.5 to the far end of the house and back, at the height of the ray.
struct CatPose {
  Vec2 position;
  float heading = 1;
};
CatPose catAfterStep(int rooms, std::uint64_t step);

}  // namespace qp::peerhouse
