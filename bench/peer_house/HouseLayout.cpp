/*
 * Derives door, breakable, resident and cat positions from the house's size, two fixed seeds and
 * the step number, so equal arguments give equal layouts.
 */
#include "bench/peer_house/HouseLayout.h"

namespace qp::peerhouse {

Vec2 doorCenter(int d) { return {10.0f * float(d + 1), 2.0f}; }

std::vector<Vec2> breakableCenters(int rooms, int perRoom) {
  Xorshift32 rng(kBreakableSeed);
  std::vector<Vec2> out;
  out.reserve(std::size_t(rooms) * std::size_t(perRoom));
  for (int r = 0; r < rooms; ++r)
    for (int j = 0; j < perRoom; ++j) {
      // Drawn in this order: x first, then y. Computed in double, exact in float.
      const double x = 10.0 * r + 1 + 8 * rng.fraction16();
      // y lies in [0.5, 3.5), which keeps a box of half height 0.5 inside the room's 4 units.
      const double y = 0.5 + 3 * rng.fraction16();
      out.push_back({float(x), float(y)});
    }
  return out;
}

std::vector<Route> residentRoutes(int residents, int rooms) {
  Xorshift32 rng(kResidentSeed);
  std::vector<Route> out(std::size_t(residents > 0 ? residents : 0));
  for (Route& route : out)
    for (Vec2& w : route) {
      // Each waypoint takes three draws: room, x, y. rooms must not be 0 here.
      const std::uint32_t room = rng.next() % std::uint32_t(rooms);
      const double x = 10.0 * room + 1 + 8 * rng.fraction16();
      const double y = 0.75 + 2.5 * rng.fraction16();
      w = {float(x), float(y)};
    }
  return out;
}

CatPose catAfterStep(int rooms, std::uint64_t step) {
  const std::uint64_t k = std::uint64_t(10 * rooms - 1) * 16;  // sixteenths of a unit from end to end
  const std::uint64_t phase = step % (2 * k);
  // Folds the way back onto the way out: with 16 rooms k is 2544, so phase 2545 gives s = 2543 and
  // x = 159.4375.
  const std::uint64_t s = phase <= k ? phase : 2 * k - phase;
  return {{float(0.5 + double(s) / 16), 2.0f}, phase < k ? 1.0f : -1.0f};
}

}  // namespace qp::peerhouse
