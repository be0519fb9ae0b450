#include "engine/scenario/Probe.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/World.h"
#include "engine/appsupport/Application.h"
#include "engine/prefs/Preferences.h"
#include "engine/scenario/ReadOnlyFields.h"
#include "engine/scene/Registry.h"

namespace qp {

namespace {

std::string joined(const std::vector<std::string>& names) {
  std::string s;
  for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

std::string registeredTypeNames() {
  std::vector<std::string> names{std::string(kTransformProbe)};
  for (const ComponentType* t : Registry::global().types()) names.push_back(t->name);
  return joined(names);
}

std::vector<std::string> fieldNames(const ComponentType& type) {
  std::vector<std::string> names;
  for (const auto& [field, owner] : type.allFields()) names.push_back(field->name);
  return names;
}

Json vec3Json(Vec3 v) { return Json::array({v.x, v.y, v.z}); }

bool readTransform(const SceneObject& o, const std::string& field, Json& value) {
  if (field == "position") value = vec3Json(o.position());
  else if (field == "localPosition") value = vec3Json(o.localPosition());
  else if (field == "yaw") value = o.rotation().yawDegrees();
  else if (field == "localScale") value = vec3Json(o.localScale());
  else if (field == "activeSelf") value = o.activeSelf();
  else if (field == "activeInHierarchy") value = o.activeInHierarchy();
  else if (field == "name") value = o.name();
  else if (field == "tag") value = o.tag();
  else if (field == "exists") value = true;
  else return false;
  return true;
}

// A preference as it is stored: a whole number or a text, null when absent. The store does not
// say which kind a key holds, but an int key gives its value whatever the default, and a text
// key gives the default.
Json readPreference(const std::string& key) {
  const PreferenceStore& prefs = preferences();
  if (!prefs.hasKey(key)) return nullptr;
  const int a = prefs.getInt(key, 0), b = prefs.getInt(key, 1);
  if (a == b) return a;
  return prefs.getString(key);
}

// Walks ".key" and "[i]" into a field's written value.
bool walk(const ProbePath& probe, Json& value, std::string& error) {
  std::string at = probe.component + "." + probe.field;
  for (const ProbeStep& s : probe.steps) {
    if (s.isIndex) {
      if (!value.is_array()) {
        error = at + " is " + describeValue(value) + ", not a list, so it has no [" + std::to_string(s.index) + "]";
        return false;
      }
      if (s.index >= value.size()) {
        error = at + "[" + std::to_string(s.index) + "] is past the end (the list has " +
                std::to_string(value.size()) + ")";
        return false;
      }
      Json next = value[s.index];
      value = std::move(next);
      at.append("[").append(std::to_string(s.index)).append("]");
      continue;
    }
    // "length" reads how many entries a list has (a record's own field of that name comes first).
    if (value.is_array() && s.key == "length") {
      value = value.size();
      at += ".length";
      continue;
    }
    // x, y and z read the parts of a vector written as [x, y] or [x, y, z].
    if (value.is_array() && (value.size() == 2 || value.size() == 3) && s.key.size() == 1 &&
        std::string_view("xyz").find(s.key[0]) != std::string_view::npos) {
      std::size_t i = static_cast<std::size_t>(s.key[0] - 'x');
      if (i < value.size() && value[i].is_number()) {
        Json next = value[i];
        value = std::move(next);
        at += "." + s.key;
        continue;
      }
    }
    if (!value.is_object()) {
      error = at + " is " + describeValue(value) + ", which has no \"" + s.key + "\"";
      return false;
    }
    if (!value.contains(s.key)) {
      std::vector<std::string> keys;
      for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(it.key());
      error = at + " has no \"" + s.key + "\" (it has: " + (keys.empty() ? "nothing" : joined(keys)) + ")";
      return false;
    }
    Json next = value[s.key];
    value = std::move(next);
    at += "." + s.key;
  }
  return true;
}

// A name up to the next '.' or '['.
std::string_view takeName(std::string_view& rest) {
  std::size_t end = rest.find_first_of(".[");
  std::string_view name = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
  return name;
}

}  // namespace

std::string describeLoadedScenes(const World& world) {
  std::vector<std::string> scenes;
  for (const auto& s : world.loadedScenes()) {
    if (!s.alive()) continue;
    std::vector<std::string> roots;
    for (const auto& r : s->roots())
      if (r.alive() && !r->isDestroying()) roots.push_back(r->name());
    scenes.push_back(s->name() + " (" + (roots.empty() ? "no objects" : joined(roots)) + ")");
  }
  return scenes.empty() ? "no scene is loaded" : "loaded: " + joined(scenes);
}

Component* findComponentOfType(const SceneObject& o, const ComponentType& wanted, const std::string& objectText,
                               std::string& error) {
  const Registry& reg = Registry::global();
  std::vector<std::string> present;
  for (const auto& c : o.components()) {
    if (!c.alive() || c->isDestroying()) continue;
    const ComponentType* t = reg.typeOf(*c);
    if (t && t->isA(&wanted)) return c.get();
    present.push_back(t ? t->name : "an unregistered component");
  }
  error = "object \"" + objectText + "\" has no " + wanted.name + " component (it has " +
          (present.empty() ? std::string("none") : joined(present)) + ")";
  return nullptr;
}

const std::vector<std::string>& transformProbeFields() {
  static const std::vector<std::string> fields = {"position",          "localPosition", "yaw",  "localScale",
                                                  "activeSelf",        "activeInHierarchy", "name", "tag",
                                                  "exists"};
  return fields;
}

bool parseProbePath(std::string_view text, ProbePath& out, std::string& error) {
  out = ProbePath{};
  out.text = std::string(text);
  if (text.starts_with(kPrefsProbe)) {
    out.preference = true;
    out.field = std::string(text.substr(kPrefsProbe.size()));
    if (!out.field.empty()) return true;
    error = "probe \"" + out.text + "\" names no preference key after \"" + std::string(kPrefsProbe) + "\"";
    return false;
  }
  if (text.starts_with(kAppProbe)) {
    out.application = true;
    out.field = std::string(text.substr(kAppProbe.size()));
    if (out.field == "quitRequested") return true;
    error = "probe \"" + out.text + "\": the application has no value \"" + out.field + "\" (it has: quitRequested)";
    return false;
  }
  const std::string shape = " (a probe reads \"Path/To/Object#Component.field\" or \"prefs:KEY\")";
  std::size_t hash = text.rfind('#');
  if (hash == std::string_view::npos) {
    error = "probe \"" + out.text + "\" has no '#' between the object and the component" + shape;
    return false;
  }
  out.object = std::string(text.substr(0, hash));
  if (out.object.empty()) {
    error = "probe \"" + out.text + "\" names no object before '#'" + shape;
    return false;
  }
  std::string_view rest = text.substr(hash + 1);
  out.component = std::string(takeName(rest));
  if (out.component.empty()) {
    error = "probe \"" + out.text + "\" names no component after '#'" + shape;
    return false;
  }
  if (rest.empty() || rest.front() != '.') {
    error = "probe \"" + out.text + "\" names no field after the component" + shape;
    return false;
  }
  rest.remove_prefix(1);
  out.field = std::string(takeName(rest));
  if (out.field.empty()) {
    error = "probe \"" + out.text + "\" names no field after the component" + shape;
    return false;
  }
  while (!rest.empty()) {
    ProbeStep step;
    if (rest.front() == '.') {
      rest.remove_prefix(1);
      step.key = std::string(takeName(rest));
      if (step.key.empty()) {
        error = "probe \"" + out.text + "\" has an empty name after a '.'";
        return false;
      }
    } else {  // '['
      std::size_t close = rest.find(']');
      std::string_view digits = rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
      bool ok = close != std::string_view::npos && !digits.empty() && digits.size() < 10 &&
                digits.find_first_not_of("0123456789") == std::string_view::npos;
      if (!ok) {
        error = "probe \"" + out.text + "\": a list index is written [0], [1], ...";
        return false;
      }
      step.isIndex = true;
      step.index = static_cast<std::size_t>(std::strtoul(std::string(digits).c_str(), nullptr, 10));
      rest.remove_prefix(close + 1);
    }
    out.steps.push_back(std::move(step));
  }

  if (out.component == kTransformProbe) {
    const auto& known = transformProbeFields();
    for (const auto& f : known)
      if (f == out.field) return true;
    error = "probe \"" + out.text + "\": Transform has no field \"" + out.field + "\" (it has: " + joined(known) + ")";
    return false;
  }
  const ComponentType* type = Registry::global().find(out.component);
  if (!type) {
    error = "probe \"" + out.text + "\": no component type is registered as \"" + out.component +
            "\" (known: " + registeredTypeNames() + ")";
    return false;
  }
  if (type->findField(out.field)) return true;
  out.readOnly = findReadOnlyField(*type, out.field);
  if (out.readOnly) return true;
  std::vector<std::string> names = fieldNames(*type);
  error = "probe \"" + out.text + "\": " + type->name + " has no registered field \"" + out.field + "\" (" +
          (names.empty() ? std::string("it has none") : "it has: " + joined(names)) +
          "; read only: " + joined(readOnlyFieldNames(*type)) + ")";
  return false;
}

bool readProbe(const World& world, const ProbePath& probe, Json& value, std::string& error) {
  value = nullptr;
  if (probe.preference) {
    value = readPreference(probe.field);
    return true;
  }
  if (probe.application) {
    value = Application::global().quitRequested();
    return true;
  }
  const SceneObject* o = world.findByPath(probe.object);
  if (!o || o->isDestroying()) {
    if (probe.component == kTransformProbe && probe.field == "exists" && probe.steps.empty()) {
      value = false;
      return true;
    }
    error = "no object at \"" + probe.object + "\" (" + describeLoadedScenes(world) + ")";
    return false;
  }
  if (probe.component == kTransformProbe) {
    if (!readTransform(*o, probe.field, value)) {
      error = "Transform has no field \"" + probe.field + "\"";
      return false;
    }
    return walk(probe, value, error);
  }
  const Registry& reg = Registry::global();
  const ComponentType* wanted = reg.find(probe.component);
  if (!wanted) {
    error = "no component type is registered as \"" + probe.component + "\"";
    return false;
  }
  const Component* c = findComponentOfType(*o, *wanted, probe.object, error);
  if (!c) return false;
  if (probe.readOnly) {
    value = probe.readOnly->read(*c);
  } else if (!reg.writeField(*c, probe.field, value)) {
    error = probe.component + " has no registered field \"" + probe.field + "\"";
    return false;
  }
  return walk(probe, value, error);
}

Json roundedForPrint(const Json& value) {
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (!std::isfinite(d)) return value;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", d);
    return std::strtod(buf, nullptr);
  }
  if (value.is_array() || value.is_object()) {
    Json copy = value;
    for (auto& v : copy) v = roundedForPrint(v);
    return copy;
  }
  return value;
}

namespace {
// JSON text with numbers as %.7g writes them: 1 rather than 1.0, 0.1 rather than 0.10000000149.
void describeInto(const Json& v, std::string& out) {
  if (v.is_number_float() && std::isfinite(v.get<double>())) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", v.get<double>());
    out += buf;
  } else if (v.is_array()) {
    out += '[';
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (i) out += ", ";
      describeInto(v[i], out);
    }
    out += ']';
  } else if (v.is_object()) {
    out += '{';
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      out += (first ? "" : ", ") + Json(it.key()).dump() + ": ";
      first = false;
      describeInto(it.value(), out);
    }
    out += '}';
  } else {
    out += v.dump();
  }
}
}  // namespace

std::string describeValue(const Json& value) {
  std::string s;
  describeInto(value, s);
  if (s.size() > 80) s = s.substr(0, 77) + "...";
  return s;
}

}  // namespace qp
