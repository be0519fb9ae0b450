#pragma once
// Collision layers: every collider is on one of 32 layers; a mask holds one bit per layer.
#include <cstdint>

namespace qp {

using LayerMask = std::uint32_t;
constexpr int kLayerCount = 32;
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

constexpr LayerMask layerBit(int layer) { return layer >= 0 && layer < kLayerCount ? LayerMask{1} << layer : 0; }

}  // namespace qp
