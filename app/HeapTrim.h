#pragma once
// Gives the heap's free pages back to the system after the world's scenes have changed (a
// level loaded or left, the menu back). The scene that went has been freed then, and so has
// the scratch memory of rasterising the new one's pictures on worker threads; the allocator
// keeps freed memory that lies between blocks still in use resident until it is asked to let
// it go (glibc's malloc_trim).
#include <vector>

namespace qp {
class Scene;
class World;
}  // namespace qp

namespace qp::app {

class HeapTrim {
 public:
  // Trims when the loaded scenes differ from those of the last call; true when it trimmed.
  bool afterFrame(const World& world);

 private:
  std::vector<const Scene*> scenes_;
};

}  // namespace qp::app
