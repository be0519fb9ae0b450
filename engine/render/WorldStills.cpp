/*
 * Keeps two sets of names: request adds to one and removes from the other, takeRequests hands over
 * the pending names and forgets them, and noteTaken marks one as done.
 */
#include "engine/render/WorldStills.h"

namespace qp {

void WorldStills::request(const std::string& name) {
  requested_.insert(name);
  if (auto it = taken_.find(name); it != taken_.end()) taken_.erase(it);
}

bool WorldStills::taken(std::string_view name) const { return taken_.find(name) != taken_.end(); }

std::vector<std::string> WorldStills::takeRequests() {
  std::vector<std::string> out(requested_.begin(), requested_.end());
  requested_.clear();
  return out;
}

void WorldStills::noteTaken(const std::string& name) { taken_.insert(name); }

}  // namespace qp
