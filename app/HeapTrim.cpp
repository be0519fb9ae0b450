/*
 * Remembers the scenes loaded at the last call and trims the heap when that list, order included,
 * differs.
 */
#include "app/HeapTrim.h"

#include <malloc.h>

#include "engine/core/World.h"

namespace qp::app {

bool HeapTrim::afterFrame(const World& world) {
  const auto& loaded = world.loadedScenes();
  bool same = loaded.size() == scenes_.size();
  // Stored pointers are only compared, never followed: their scenes may be gone.
  for (std::size_t i = 0; same && i < loaded.size(); ++i) same = loaded[i].get() == scenes_[i];
  if (same) return false;
  scenes_.clear();
  for (const auto& s : loaded) scenes_.push_back(s.get());
#ifdef __GLIBC__
  malloc_trim(0);
#endif
  return true;
}

}  // namespace qp::app
