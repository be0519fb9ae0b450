#pragma once
// The game's names, kept in one place: the short name is the executable's, the prefix of its
// messages, its data folder's and its screenshots'; the title is what the window shows.
namespace qp::game {

inline constexpr char kGameName[] = "quietpaws";
inline constexpr char kGameTitle[] = "Quiet Paws";

}  // namespace qp::game
