#pragma once
// Reading scene files: JSON with comments, a format version, objects with components and field
// values, and templates expanded with their overrides. Parsing touches no world, so it runs
// off the main thread; building the objects (SceneBuilder) happens on it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Json.h"
#include "engine/scene/JsonText.h"

namespace qp {

constexpr int kSceneFormat = 1;

// What one scene file may expand to, far above any level of the game (the biggest holds a few
// hundred objects, 6 levels deep), so that a broken or hostile file is an error, not a hang:
constexpr int kMaxObjectDepth = 256;            // levels of children, templates' included
constexpr int kMaxTemplateNesting = 256;        // templates made of templates made of ...
constexpr std::size_t kMaxSceneObjects = 100000;  // object descriptions, templates' included
constexpr std::size_t kMaxObjectNameChars = 256;

struct SceneSource {
  std::string file;
  Json objects = Json::array();  // object descriptions with every template expanded
  // Templates of the file and of the content folder that it used, for fields naming them.
  std::map<std::string, std::shared_ptr<const Json>> templates;
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};

// Reads, parses and expands a scene file. `contentRoot` holds templates/NAME.json.
SceneSource parseSceneFile(const std::string& path, const std::string& contentRoot);
SceneSource parseSceneText(const std::string& text, const std::string& fileName, const std::string& contentRoot);
// Expands the content folder's template NAME (templates/NAME.json) on its own, as a field that
// names it does; the messages name the template file. No template and no error when there is no
// such file.
SceneSource parseTemplateFile(const std::string& name, const std::string& contentRoot);

// Keys of an expanded object description that mark where a template's instance begins.
constexpr const char* kTemplateMarker = "$template";

}  // namespace qp
