#pragma once
// Turns expanded object descriptions into a detached tree of objects on the main thread. Either
// every object, component and field comes out right, or nothing is kept and the errors name
// the file, the object path and the field. No callback runs here: the caller attaches the
// roots to the world when the build succeeded.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Json.h"

namespace qp {

class SceneObject;
class World;

struct BuildResult {
  std::vector<Ref<SceneObject>> roots;
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};

struct BuildInput {
  std::string file;             // for messages
  const Json* objects = nullptr;  // a list of object descriptions
  const std::map<std::string, std::shared_ptr<const Json>>* templates = nullptr;
  std::string contentRoot;      // for templates the file did not use itself
  SceneObject* parent = nullptr;  // objects made at run time go under this object
};

BuildResult buildObjects(World& world, const BuildInput& input);

// Lets go of a tree that was built but will not be used.
void discardDetached(World& world, std::vector<Ref<SceneObject>>& roots);

}  // namespace qp
