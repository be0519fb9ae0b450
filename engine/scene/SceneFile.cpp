#include "engine/scene/SceneFile.h"

#include <fstream>
#include <set>
#include <sstream>

namespace qp {

bool readTextFile(const std::string& path, std::string& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be opened";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    error = path + ": cannot be read";
    return false;
  }
  out = ss.str();
  return true;
}

bool parseJsonWithComments(const std::string& text, Json& out, std::string& error) {
  try {
    out = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    return true;
  } catch (const Json::parse_error& e) {
    std::size_t byte = e.byte > 0 ? e.byte - 1 : 0;
    int line = 1, column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    return false;
  }
}

namespace {

const std::set<std::string> kObjectKeys = {"name", "tag",   "active",   "position", "rotation",
                                           "scale", "template", "components", "children", kTemplateMarker};
const std::set<std::string> kComponentKeys = {"type", "enabled", "fields"};

class Expander {
 public:
  Expander(SceneSource& src, std::string contentRoot, const Json* fileTemplates)
      : src_(src), root_(std::move(contentRoot)), fileTemplates_(fileTemplates) {}

  void error(const std::string& where, const std::string& what) {
    src_.errors.push_back(src_.file + ": " + (where.empty() ? "" : "object \"" + where + "\": ") + what);
  }

  // The expanded description of a template, or null (with an error) when it cannot be had.
  std::shared_ptr<const Json> templateSpec(const std::string& name, const std::string& where) {
    if (auto it = src_.templates.find(name); it != src_.templates.end()) return it->second;
    if (active_.count(name)) {
      error(where, "template \"" + name + "\" contains itself");
      return nullptr;
    }
    Json raw;
    if (fileTemplates_ && fileTemplates_->contains(name)) {
      raw = (*fileTemplates_)[name];
    } else {
      std::string path = root_ + "/templates/" + name + ".json";
      std::string text, err;
      if (root_.empty() || !readTextFile(path, text, err)) {
        error(where, "no template named \"" + name + "\" (in the file or as " + path + ")");
        return nullptr;
      }
      Json doc;
      // Named with the object that uses the template, so the message leads to both files.
      if (!parseJsonWithComments(text, doc, err)) {
        error(where, path + ": " + err);
        return nullptr;
      }
      if (!doc.is_object() || !doc.contains("object")) {
        error(where, path + ": a template file holds {\"format\": 1, \"object\": {...}}");
        return nullptr;
      }
      raw = doc["object"];
    }
    active_.insert(name);
    Json expanded = expand(raw, "template " + name);
    active_.erase(name);
    if (expanded.is_object()) expanded[kTemplateMarker] = name;
    auto desc = std::make_shared<const Json>(std::move(expanded));
    src_.templates[name] = desc;
    return desc;
  }

  // Checks an object description, expands its template and its children's.
  Json expand(const Json& obj, const std::string& parentPath) {
    if (!obj.is_object()) {
      error(parentPath, "an object description must be a JSON object, found " + obj.dump().substr(0, 40));
      return Json::object();
    }
    std::string name = obj.contains("name") && obj["name"].is_string() ? obj["name"].get<std::string>() : "";
    std::string where = parentPath.empty() ? name : parentPath + "/" + name;
    check(obj, where);

    Json result;
    if (obj.contains("template")) {
      if (!obj["template"].is_string()) {
        error(where, "\"template\" must be a template name");
        return Json::object();
      }
      auto desc = templateSpec(obj["template"].get<std::string>(), where);
      if (!desc) return Json::object();
      result = *desc;
      applyOverride(result, obj, where);
    } else {
      result = obj;
      if (result.contains("children")) {
        Json kids = Json::array();
        for (const auto& ch : result["children"]) kids.push_back(expand(ch, where));
        result["children"] = std::move(kids);
      }
    }
    if (!result.contains("name")) result["name"] = name.empty() ? "Object" : name;
    return result;
  }

 private:
  // Every object description the file gives goes through here, whether it stands alone or
  // overrides a child of a template.
  void check(const Json& obj, const std::string& where) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
      if (!kObjectKeys.count(it.key())) error(where, "unknown key \"" + it.key() + "\"");
    checkShapes(obj, where);
  }

  void checkShapes(const Json& obj, const std::string& where) {
    auto isNum3 = [](const Json& v) {
      if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
      for (const auto& x : v)
        if (!x.is_number()) return false;
      return true;
    };
    if (obj.contains("name") && !obj["name"].is_string()) error(where, "\"name\" must be a string");
    if (obj.contains("tag") && !obj["tag"].is_string()) error(where, "\"tag\" must be a string");
    if (obj.contains("active") && !obj["active"].is_boolean()) error(where, "\"active\" must be true or false");
    if (obj.contains("position") && !isNum3(obj["position"])) error(where, "\"position\" must be [x, y] or [x, y, z]");
    if (obj.contains("rotation") && !obj["rotation"].is_number() && !isNum3(obj["rotation"]))
      error(where, "\"rotation\" must be a yaw in degrees or [x, y, z] degrees");
    if (obj.contains("scale") && !obj["scale"].is_number() && !isNum3(obj["scale"]))
      error(where, "\"scale\" must be a number or [x, y, z]");
    if (obj.contains("children") && !obj["children"].is_array()) error(where, "\"children\" must be a list");
    if (obj.contains("components")) {
      const Json& comps = obj["components"];
      if (!comps.is_array()) {
        error(where, "\"components\" must be a list");
        return;
      }
      for (std::size_t i = 0; i < comps.size(); ++i) {
        const Json& c = comps[i];
        std::string cw = "component " + std::to_string(i);
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          error(where, cw + ": needs \"type\": \"TypeName\"");
          continue;
        }
        for (auto it = c.begin(); it != c.end(); ++it)
          if (!kComponentKeys.count(it.key()))
            error(where, "component \"" + c["type"].get<std::string>() + "\": unknown key \"" + it.key() +
                             "\" (field values go inside \"fields\")");
        if (c.contains("enabled") && !c["enabled"].is_boolean())
          error(where, "component \"" + c["type"].get<std::string>() + "\": \"enabled\" must be true or false");
        if (c.contains("fields") && !c["fields"].is_object())
          error(where, "component \"" + c["type"].get<std::string>() + "\": \"fields\" must be an object");
      }
    }
  }

  // Lays an instance's own values over an expanded template: object keys replace, components
  // merge by type (fields key by key), children merge by name or are added. The template may be
  // malformed itself (already reported): nothing here may throw on it.
  void applyOverride(Json& base, const Json& over, const std::string& where) {
    for (auto it = over.begin(); it != over.end(); ++it) {
      const std::string& k = it.key();
      if (k == "template" || k == "components" || k == "children") continue;
      base[k] = it.value();
    }
    if (over.contains("components") && over["components"].is_array()) {
      if (!base.contains("components") || !base["components"].is_array()) base["components"] = Json::array();
      std::vector<bool> used(base["components"].size(), false);
      for (const auto& c : over["components"]) {
        if (!c.is_object() || !c.contains("type")) continue;
        bool merged = false;
        for (std::size_t i = 0; i < base["components"].size(); ++i) {
          Json& bc = base["components"][i];
          if (used[i] || !bc.is_object() || !bc.contains("type") || bc["type"] != c["type"]) continue;
          used[i] = true;
          if (c.contains("enabled")) bc["enabled"] = c["enabled"];
          if (c.contains("fields") && c["fields"].is_object()) {
            if (!bc.contains("fields") || !bc["fields"].is_object()) bc["fields"] = Json::object();
            for (auto f = c["fields"].begin(); f != c["fields"].end(); ++f) bc["fields"][f.key()] = f.value();
          }
          merged = true;
          break;
        }
        if (!merged) {
          base["components"].push_back(c);
          used.push_back(true);
        }
      }
    }
    if (over.contains("children") && over["children"].is_array()) {
      if (!base.contains("children") || !base["children"].is_array()) base["children"] = Json::array();
      for (const auto& ch : over["children"]) {
        if (!ch.is_object()) continue;
        Json* match = nullptr;
        if (!ch.contains("template") && ch.contains("name"))
          for (auto& bc : base["children"])
            if (bc.is_object() && bc.contains("name") && bc["name"] == ch["name"]) {
              match = &bc;
              break;
            }
        if (match) {
          std::string childWhere = where + "/" + ch["name"].get<std::string>();
          check(ch, childWhere);
          applyOverride(*match, ch, childWhere);
        } else {
          base["children"].push_back(expand(ch, where));
        }
      }
    }
  }

  SceneSource& src_;
  std::string root_;
  const Json* fileTemplates_;
  std::set<std::string> active_;
};

}  // namespace

SceneSource parseSceneText(const std::string& text, const std::string& fileName, const std::string& contentRoot) {
  SceneSource src;
  src.file = fileName;
  Json doc;
  std::string err;
  if (!parseJsonWithComments(text, doc, err)) {
    src.errors.push_back(fileName + ": " + err);
    return src;
  }
  if (!doc.is_object()) {
    src.errors.push_back(fileName + ": a scene file is a JSON object with \"format\" and \"objects\"");
    return src;
  }
  if (!doc.contains("format") || !doc["format"].is_number_integer()) {
    src.errors.push_back(fileName + ": missing \"format\": " + std::to_string(kSceneFormat));
  } else if (doc["format"].get<int>() != kSceneFormat) {
    src.errors.push_back(fileName + ": format " + doc["format"].dump() + " is not supported (this build reads " +
                         std::to_string(kSceneFormat) + ")");
    return src;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "format" && it.key() != "objects" && it.key() != "templates")
      src.errors.push_back(fileName + ": unknown key \"" + it.key() + "\"");
  if (!doc.contains("objects") || !doc["objects"].is_array()) {
    src.errors.push_back(fileName + ": missing the list \"objects\"");
    return src;
  }
  const Json* templates = nullptr;
  if (doc.contains("templates")) {
    if (doc["templates"].is_object()) templates = &doc["templates"];
    else src.errors.push_back(fileName + ": \"templates\" must be an object of named templates");
  }
  Expander ex(src, contentRoot, templates);
  if (templates)  // every template of the file is checked, used or not
    for (auto it = templates->begin(); it != templates->end(); ++it) ex.templateSpec(it.key(), "");
  for (const auto& o : doc["objects"]) src.objects.push_back(ex.expand(o, ""));
  return src;
}

SceneSource parseSceneFile(const std::string& path, const std::string& contentRoot) {
  std::string text, err;
  if (!readTextFile(path, text, err)) {
    SceneSource src;
    src.file = path;
    src.errors.push_back(err);
    return src;
  }
  return parseSceneText(text, path, contentRoot);
}

}  // namespace qp
