#include "engine/scene/SceneFile.h"

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <set>
#include <system_error>

namespace qp {

namespace {

const std::set<std::string> kObjectKeys = {"name", "tag",   "active",   "position", "rotation",
                                           "scale", "template", "components", "children", kTemplateMarker};
const std::set<std::string> kComponentKeys = {"type", "enabled", "fields"};

// The size of an expanded description, counted once per template and again for each copy.
struct TreeSize {
  std::size_t objects = 0;
  std::size_t values = 0;
  int height = 0;  // levels of objects, 1 without children
};

std::size_t valuesIn(const Json& v) {
  std::size_t n = 1;
  if (v.is_structured())
    for (const auto& x : v) n += valuesIn(x);
  return n;
}

TreeSize sizeOf(const Json& desc) {
  TreeSize t;
  t.objects = 1;
  t.height = 1;
  for (auto it = desc.begin(); desc.is_object() && it != desc.end(); ++it) {
    if (it.key() != "children" || !it.value().is_array()) {
      t.values += valuesIn(it.value());
      continue;
    }
    for (const auto& ch : it.value()) {
      TreeSize c = sizeOf(ch);
      t.objects += c.objects;
      t.values += c.values;
      t.height = std::max(t.height, c.height + 1);
    }
  }
  return t;
}

// A name as it appears in an object path of a message.
std::string pathPart(const std::string& name) {
  return name.size() <= kMaxObjectNameChars ? name : shortened(name, 40);
}

// Copies of templates are what makes a small file big: they are counted against this, the
// values (object descriptions, components, fields) that a file of kMaxSceneObjects plain
// objects would hold.
constexpr std::size_t kMaxSceneValues = kMaxSceneObjects * 50;

class Expander {
 public:
  Expander(SceneSource& src, std::string contentRoot, const Json* fileTemplates)
      : src_(src), root_(std::move(contentRoot)), fileTemplates_(fileTemplates) {}

  void error(const std::string& where, const std::string& what) {
    // A path hundreds of levels deep keeps its end, the part that tells which object it is.
    std::size_t from = where.size() <= 300 ? 0 : where.size() - 300;
    while (from > 0 && from < where.size() && (static_cast<unsigned char>(where[from]) & 0xC0) == 0x80) ++from;
    const std::string path = from == 0 ? where : "…" + where.substr(from);
    src_.errors.push_back(src_.file + ": " + (where.empty() ? "" : "object \"" + path + "\": ") + what);
  }

  // The expanded description of a template, or null (with an error) when it cannot be had.
  // `depth` is the level of the object that uses it.
  std::shared_ptr<const Json> templateSpec(const std::string& name, const std::string& where, int depth) {
    if (auto it = src_.templates.find(name); it != src_.templates.end()) return it->second;
    if (active_.count(name)) {
      error(where, "template " + quotedShort(name) + " contains itself");
      return nullptr;
    }
    if (active_.size() >= static_cast<std::size_t>(kMaxTemplateNesting)) {
      error(where, "template " + quotedShort(name) + ": templates inside templates more than " +
                       std::to_string(kMaxTemplateNesting) + " deep");
      stopped_ = true;
      return nullptr;
    }
    Json raw;
    std::string path;
    if (fileTemplates_ && fileTemplates_->contains(name)) {
      raw = (*fileTemplates_)[name];
    } else {
      path = root_ + "/templates/" + name + ".json";
      std::string text, err;
      if (root_.empty() || !readTextFile(path, text, err)) {
        error(where, "no template named " + quotedShort(name) + " (in the file or as " + shortened(path, 200) + ")");
        return nullptr;
      }
      Json doc;
      if (!parseJsonWithComments(text, doc, err)) return fileError(where, path, err);
      if (!doc.is_object() || !doc.contains("object"))
        return fileError(where, path, "a template file holds {\"format\": 1, \"object\": {...}}");
      if (!doc.contains("format"))
        return fileError(where, path, "missing \"format\": " + std::to_string(kSceneFormat));
      if (doc["format"] != kSceneFormat)  // as written: 4294967297 is not 1
        return fileError(where, path, "format " + shortened(doc["format"].dump()) + " is not supported (this build reads " +
                                          std::to_string(kSceneFormat) + ")");
      raw = doc["object"];
    }
    active_.insert(name);
    Json expanded = expand(raw, "template " + pathPart(name), depth);
    active_.erase(name);
    if (expanded.is_object()) expanded[kTemplateMarker] = name;
    sizes_[name] = sizeOf(expanded);
    auto desc = std::make_shared<const Json>(std::move(expanded));
    src_.templates[name] = desc;
    return desc;
  }

  // A template file that cannot be used: named with the object that uses it, so the message
  // leads to both files (alone when the file is checked on its own).
  std::shared_ptr<const Json> fileError(const std::string& where, const std::string& path, const std::string& what) {
    if (where.empty() && src_.file == path) src_.errors.push_back(path + ": " + what);
    else error(where, path + ": " + what);
    return nullptr;
  }

  // Checks an object description, expands its template and its children's. `depth` is its
  // level: 1 for a root.
  Json expand(const Json& obj, const std::string& parentPath, int depth) {
    if (stopped_) return Json::object();
    if (!obj.is_object()) {
      error(parentPath, "an object description must be a JSON object, found " + shortened(obj.dump()));
      return Json::object();
    }
    std::string name = obj.contains("name") && obj["name"].is_string() ? obj["name"].get<std::string>() : "";
    std::string where = parentPath.empty() ? pathPart(name) : parentPath + "/" + pathPart(name);
    if (depth > kMaxObjectDepth) return tooDeep(where);
    if (!count(1, 0, where)) return Json::object();
    check(obj, where);

    Json result;
    if (obj.contains("template")) {
      if (!obj["template"].is_string()) {
        error(where, "\"template\" must be a template name");
        return Json::object();
      }
      const std::string tname = obj["template"].get<std::string>();
      auto desc = templateSpec(tname, where, depth);
      if (!desc || stopped_) return Json::object();
      const TreeSize& size = sizes_[tname];
      if (depth + size.height - 1 > kMaxObjectDepth) return tooDeep(where);
      if (!count(size.objects - 1, size.values, where, tname)) return Json::object();
      result = *desc;
      applyOverride(result, obj, where, depth);
    } else {
      // The object's own keys, then its children expanded one by one: nothing below is copied
      // more than once, so a deep tree expands in time and memory linear in its size.
      result = Json::object();
      for (auto it = obj.begin(); it != obj.end(); ++it)
        if (it.key() != "children") result[it.key()] = it.value();
      if (obj.contains("children") && obj["children"].is_array()) {
        Json kids = Json::array();
        for (const auto& ch : obj["children"]) kids.push_back(expand(ch, where, depth + 1));
        result["children"] = std::move(kids);
      }
    }
    if (!result.contains("name")) result["name"] = name.empty() ? "Object" : name;
    return result;
  }

 private:
  Json tooDeep(const std::string& where) {
    if (!depthReported_)
      error(where, "objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                       " levels (children of children, templates' included)");
    depthReported_ = true;
    return Json::object();
  }

  // Counts what an object adds to the file; false (once, with an error) beyond the limits.
  bool count(std::size_t objects, std::size_t values, const std::string& where, const std::string& tname = "") {
    objects_ += objects;
    values_ += values;
    if (objects_ <= kMaxSceneObjects && values_ <= kMaxSceneValues) return true;
    const std::string what = objects_ > kMaxSceneObjects
                                 ? "more than " + std::to_string(kMaxSceneObjects) + " objects"
                                 : "more than " + std::to_string(kMaxSceneValues) + " values";
    error(where, (tname.empty() ? std::string("the file expands to ") : "template " + quotedShort(tname) + " makes the file expand to ") +
                     what + ", the most one scene file may (templates' copies included)");
    stopped_ = true;
    return false;
  }

  // Every object description the file gives goes through here, whether it stands alone or
  // overrides a child of a template.
  void check(const Json& obj, const std::string& where) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
      if (!kObjectKeys.count(it.key())) error(where, "unknown key " + quotedShort(it.key()));
    checkShapes(obj, where);
  }

  void checkShapes(const Json& obj, const std::string& where) {
    // The game keeps these as floats: a number beyond a float's range is refused, not made infinite.
    auto isFloat = [](const Json& x) { return x.is_number() && std::fabs(x.get<double>()) <= FLT_MAX; };
    auto isNum3 = [&](const Json& v) {
      if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
      for (const auto& x : v)
        if (!isFloat(x)) return false;
      return true;
    };
    if (obj.contains("name") && !obj["name"].is_string()) error(where, "\"name\" must be a string");
    if (obj.contains("name") && obj["name"].is_string() && obj["name"].get_ref<const std::string&>().size() > kMaxObjectNameChars)
      error(where, "\"name\" is " + std::to_string(obj["name"].get_ref<const std::string&>().size()) +
                       " characters long, more than the " + std::to_string(kMaxObjectNameChars) + " a name may have");
    if (obj.contains("tag") && !obj["tag"].is_string()) error(where, "\"tag\" must be a string");
    if (obj.contains("active") && !obj["active"].is_boolean()) error(where, "\"active\" must be true or false");
    if (obj.contains("position") && !isNum3(obj["position"])) error(where, "\"position\" must be [x, y] or [x, y, z]");
    if (obj.contains("rotation") && !isFloat(obj["rotation"]) && !isNum3(obj["rotation"]))
      error(where, "\"rotation\" must be a yaw in degrees or [x, y, z] degrees");
    if (obj.contains("scale") && !isFloat(obj["scale"]) && !isNum3(obj["scale"]))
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
            error(where, "component " + quotedShort(c["type"].get<std::string>()) + ": unknown key " + quotedShort(it.key()) +
                             " (field values go inside \"fields\")");
        if (c.contains("enabled") && !c["enabled"].is_boolean())
          error(where, "component " + quotedShort(c["type"].get<std::string>()) + ": \"enabled\" must be true or false");
        if (c.contains("fields") && !c["fields"].is_object())
          error(where, "component " + quotedShort(c["type"].get<std::string>()) + ": \"fields\" must be an object");
      }
    }
  }

  // Lays an instance's own values over an expanded template: object keys replace, components
  // merge by type (fields key by key), children merge by name or are added. The template may be
  // malformed itself (already reported): nothing here may throw on it.
  void applyOverride(Json& base, const Json& over, const std::string& where, int depth) {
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
          std::string childWhere = where + "/" + pathPart(ch["name"].get<std::string>());
          check(ch, childWhere);
          applyOverride(*match, ch, childWhere, depth + 1);
        } else {
          Json child = expand(ch, where, depth + 1);
          if (stopped_) return;
          base["children"].push_back(std::move(child));
        }
      }
    }
  }

  SceneSource& src_;
  std::string root_;
  const Json* fileTemplates_;
  std::set<std::string> active_;
  std::map<std::string, TreeSize> sizes_;  // of each expanded template
  std::size_t objects_ = 0, values_ = 0;
  bool stopped_ = false;  // a limit was reached: the file is an error, stop expanding it
  bool depthReported_ = false;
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
  } else if (doc["format"] != kSceneFormat) {  // as written: 4294967297 is not 1
    src.errors.push_back(fileName + ": format " + doc["format"].dump() + " is not supported (this build reads " +
                         std::to_string(kSceneFormat) + ")");
    return src;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "format" && it.key() != "objects" && it.key() != "templates")
      src.errors.push_back(fileName + ": unknown key " + quotedShort(it.key()));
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
    for (auto it = templates->begin(); it != templates->end(); ++it) ex.templateSpec(it.key(), "", 1);
  for (const auto& o : doc["objects"]) src.objects.push_back(ex.expand(o, "", 1));
  return src;
}

SceneSource parseTemplateFile(const std::string& name, const std::string& contentRoot) {
  SceneSource src;
  src.file = contentRoot + "/templates/" + name + ".json";
  std::error_code ec;
  if (contentRoot.empty() || !std::filesystem::exists(src.file, ec)) return src;
  Expander ex(src, contentRoot, nullptr);
  ex.templateSpec(name, "", 1);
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
