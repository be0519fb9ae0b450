#pragma once
// How the interface is drawn for the player's eyes, process-wide: texts larger by a factor,
// and in high contrast each text in pure black or white, whichever its own colour is nearer.
// The game sets it from the player's choices; the interface draw list applies it, so every
// front end draws the same.
namespace qp {

struct InterfaceLook {
  float textScale = 1;
  bool highContrast = false;
  bool operator==(const InterfaceLook&) const = default;
};

InterfaceLook& interfaceLook();

}  // namespace qp
