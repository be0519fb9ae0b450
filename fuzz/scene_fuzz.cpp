// Any bytes as a scene file: read, expanded with templates (the file's own and the game's
// content folder's) and built into a world that is never attached, then let go. Whatever the
// bytes, this ends with messages: never a crash, a leak, a hang or memory without bound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    qp::registerEngineComponents(qp::Registry::global());
    return true;
  }();
  (void)registered;

  const std::string text(reinterpret_cast<const char*>(data), size);
  qp::SceneSource src = qp::parseSceneText(text, "fuzz.json", QP_CONTENT_DIR);
  if (!src.ok()) return 0;
  qp::World world;
  qp::BuildInput in;
  in.file = src.file;
  in.objects = &src.objects;
  in.templates = &src.templates;
  in.contentRoot = QP_CONTENT_DIR;
  qp::BuildResult built = qp::buildObjects(world, in);
  if (built.ok()) qp::discardDetached(world, built.roots);
  return 0;
}
