#pragma once
// Reading scene files: JSON with comments, a format version, objects with components and field
// values, and templates expanded with their overrides. Parsing touches no world, so it runs
// off the main thread; building the objects (SceneBuilder) happens on it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Json.h"

namespace qp {

constexpr int kSceneFormat = 1;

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

// Parses JSON that may hold // and /* */ comments; on failure returns false and a message with
// line and column.
bool parseJsonWithComments(const std::string& text, Json& out, std::string& error);
bool readTextFile(const std::string& path, std::string& out, std::string& error);

// Keys of an expanded object description that mark where a template's instance begins.
constexpr const char* kTemplateMarker = "$template";

}  // namespace qp
