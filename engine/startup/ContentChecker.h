#pragma once
// Checks a content folder the way the game would read it: the build list, every scene file
// and every template file, each parsed and built into a throwaway world with the same
// registry and builder the game uses, and never attached; every animator controller; and that
// the pictures, sounds and controllers that scenes and controllers name are there; then the
// game's own checks of all the scene files together (ContentSceneChecks.h). Every problem is
// kept, each naming the file, the object path and the field.
#include <string>
#include <vector>

namespace qp {

struct ContentCheckReport {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;  // from the game's scene checks; they do not fail the check
  int sceneFiles = 0;     // scene files checked
  int templateFiles = 0;    // template files checked
  int controllerFiles = 0;  // animator controllers checked
  bool ok() const { return errors.empty(); }
};

// `contentDir` holds build.json, scenes/ (scene files, any depth), templates/NAME.json and
// anim/ (animator controllers).
ContentCheckReport checkContent(const std::string& contentDir);

}  // namespace qp
