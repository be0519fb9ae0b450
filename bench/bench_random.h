#pragma once
// Repeatable numbers for placing things in the benchmarks' houses: the same seed gives the same
// house on every run and machine.
#include <cstdint>

namespace qp::bench {

// Numbers in [0, 1) from a 32-bit xorshift.
struct Xorshift {
  std::uint32_t s;
  float unit() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s >> 8) / 16777216.0f;
  }
};

}  // namespace qp::bench
