#pragma once
// Pictures of the world taken at moments the game names ("catch"). The game asks for one; the
// front end that draws the world takes it when it next draws (the world as the main camera
// sees it, without the interface) and keeps it, and an interface Image whose sprite is
// "still:<name>" shows it. Where nothing draws (headless, scenarios) nothing takes the
// requests: taken() stays false, and the game leaves the picture's place empty.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"

namespace qp {

class WorldStills : public WorldExtension {
 public:
  explicit WorldStills(World&) {}
  static WorldStills& of(World& world) { return world.extension<WorldStills>(); }

  static constexpr std::string_view kSpritePrefix = "still:";
  static std::string spriteOf(std::string_view name) { return std::string(kSpritePrefix) + std::string(name); }
  // "still:catch" gives "catch"; any other sprite gives an empty name.
  static std::string_view nameOf(std::string_view sprite) {
    return sprite.starts_with(kSpritePrefix) ? sprite.substr(kSpritePrefix.size()) : std::string_view();
  }

  // The game: take the picture `name` at the next drawing (an older one of that name is
  // replaced then; until then it reads as not taken).
  void request(const std::string& name);
  bool taken(std::string_view name) const;

  // The front end: the names asked for since it last looked, then each one it has drawn.
  std::vector<std::string> takeRequests();
  void noteTaken(const std::string& name);

 private:
  std::set<std::string, std::less<>> requested_, taken_;
};

}  // namespace qp
