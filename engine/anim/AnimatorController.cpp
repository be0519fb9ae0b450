/*
 * Turns the JSON text of an animator controller into a checked, immutable AnimatorController, or
 * into one error message that says where the problem is. parse() reads parameters, then states,
 * then transitions, because transitions refer to both by name and are resolved to state indices as
 * they are read. The helpers throw Bad at the first problem, and parse() catches it, so no
 * half-read controller gets out. load() adds file reading and a cache by path on top.
 */
#include "engine/anim/AnimatorController.h"

#include <map>

#include "engine/scene/FieldTraits.h"
#include "engine/scene/Json.h"
#include "engine/scene/JsonText.h"

namespace qp {

namespace {

constexpr int kFormat = 1;

// A problem at a place in the file, such as "transitions[2].when[0]".
struct Bad {
  // parse() joins these as "file: where: what".
  std::string where, what;
};

std::string at(const std::string& list, std::size_t i) { return list + "[" + std::to_string(i) + "]"; }

// The result refers into obj, so it is valid only as long as the parsed document is.
const Json& need(const Json& obj, const char* key, const std::string& where) {
  if (!obj.is_object() || !obj.contains(key)) throw Bad{where, std::string("needs \"") + key + "\""};
  return obj[key];
}

// An empty string is refused like a missing one, since names are what parameters and states are
// looked up by.
std::string needString(const Json& obj, const char* key, const std::string& where) {
  const Json& v = need(obj, key, where);
  if (!v.is_string() || v.get<std::string>().empty()) throw Bad{where + "." + key, "expected a name"};
  return v.get<std::string>();
}

float number(const Json& v, const std::string& where) {
  if (!v.is_number()) throw Bad{where, "expected a number"};
  // Checked before the conversion: 1e39 is a valid JSON number but lies above the largest float,
  // about 3.4e38.
  if (!fitsFloat<float>(v)) throw Bad{where, describeJson(v) + " is beyond the range of a float"};
  return v.get<float>();
}

bool boolean(const Json& v, const std::string& where) {
  if (!v.is_boolean()) throw Bad{where, "expected true or false"};
  return v.get<bool>();
}

// Refusing unknown keys turns a misspelling such as "framerate" into an error instead of a
// silently used default. It also establishes that obj is an object, which the contains() calls
// after it rely on.
void checkKeys(const Json& obj, std::initializer_list<const char*> known, const std::string& where) {
  if (!obj.is_object()) throw Bad{where, "expected an object"};
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) throw Bad{where, "unknown key " + quotedShort(it.key())};
  }
}

const Json& list(const Json& root, const char* key) {
  // Static so that the returned reference stays valid. A missing list thus reads the same as an
  // empty one.
  static const Json empty = Json::array();
  if (!root.contains(key)) return empty;
  if (!root[key].is_array()) throw Bad{key, "expected a list"};
  return root[key];
}

AnimParam readParam(const Json& j, const std::string& where) {
  checkKeys(j, {"name", "type", "default"}, where);
  AnimParam p;
  p.name = needString(j, "name", where);
  const std::string type = needString(j, "type", where);
  if (type == "float") p.type = AnimParamType::Float;
  else if (type == "bool") p.type = AnimParamType::Bool;
  else if (type == "trigger") p.type = AnimParamType::Trigger;
  else throw Bad{where + ".type", "expected float, bool or trigger, found " + quotedShort(type)};
  if (j.contains("default")) {
    if (p.type == AnimParamType::Float) p.defaultFloat = number(j["default"], where + ".default");
    else if (p.type == AnimParamType::Bool) p.defaultBool = boolean(j["default"], where + ".default");
    else throw Bad{where + ".default", "a trigger has no default"};
  }
  return p;
}

AnimState readState(const Json& j, const std::string& where) {
  checkKeys(j, {"name", "frames", "frameRate", "loop", "speed"}, where);
  AnimState s;
  s.name = needString(j, "name", where);
  // Frames are optional: a state without them is valid, and Animator::currentFrame() then reports
  // -1.
  if (j.contains("frames")) {
    if (!j["frames"].is_array()) throw Bad{where + ".frames", "expected a list of picture files"};
    for (std::size_t i = 0; i < j["frames"].size(); ++i) {
      const Json& f = j["frames"][i];
      if (!f.is_string()) throw Bad{at(where + ".frames", i), "expected a picture file"};
      s.frames.push_back(f.get<std::string>());
    }
  }
  if (j.contains("frameRate")) s.frameRate = number(j["frameRate"], where + ".frameRate");
  // Outside the contains() test, so it covers the default rate as well. Speed has no such limit: 0
  // holds the state still and a negative value runs it backwards.
  if (!(s.frameRate > 0)) throw Bad{where + ".frameRate", "must be above 0"};
  if (j.contains("loop")) s.loop = boolean(j["loop"], where + ".loop");
  if (j.contains("speed")) s.speed = number(j["speed"], where + ".speed");
  return s;
}

// The declared type of the parameter decides which test is allowed, so c must already hold all the
// parameters.
AnimCondition readCondition(const Json& j, const AnimatorController& c, const std::string& where) {
  checkKeys(j, {"param", "greater", "less", "is"}, where);
  AnimCondition k;
  k.param = needString(j, "param", where);
  const AnimParam* p = c.findParam(k.param);
  if (!p) throw Bad{where + ".param", "no parameter " + quotedShort(k.param) + " is declared"};
  // At most one test per condition. A range takes two entries in "when", one with "greater" and
  // one with "less", since all conditions of a transition must hold.
  const int tests = int(j.contains("greater")) + int(j.contains("less")) + int(j.contains("is"));
  if (tests > 1) throw Bad{where, "one test per condition"};
  switch (p->type) {
    case AnimParamType::Float:
      if (j.contains("greater")) {
        k.test = AnimCondition::Test::Greater;
        k.threshold = number(j["greater"], where + ".greater");
      } else if (j.contains("less")) {
        k.test = AnimCondition::Test::Less;
        k.threshold = number(j["less"], where + ".less");
      } else {
        throw Bad{where, "a float parameter is tested with \"greater\" or \"less\""};
      }
      break;
    case AnimParamType::Bool:
      if (!j.contains("is")) throw Bad{where, "a bool parameter is tested with \"is\""};
      k.test = AnimCondition::Test::Is;
      k.value = boolean(j["is"], where + ".is");
      break;
    case AnimParamType::Trigger:
      // Any test key is an error here, even "is": being set is all that a trigger can be tested
      // for.
      if (tests) throw Bad{where, "a trigger is tested by its name alone"};
      k.test = AnimCondition::Test::Trigger;
      break;
  }
  return k;
}

int stateIndex(const AnimatorController& c, const std::string& name, const std::string& where) {
  const int i = c.findState(name);
  if (i < 0) throw Bad{where, "no state " + quotedShort(name)};
  return i;
}

AnimTransition readTransition(const Json& j, const AnimatorController& c, const std::string& where) {
  checkKeys(j, {"from", "to", "when", "exitTime"}, where);
  AnimTransition t;
  const std::string from = needString(j, "from", where);
  // "*" is checked before any lookup, so it means any state even if a state has that name.
  t.from = from == "*" ? AnimTransition::kAnyState : stateIndex(c, from, where + ".from");
  t.to = stateIndex(c, needString(j, "to", where), where + ".to");
  if (j.contains("when")) {
    if (!j["when"].is_array()) throw Bad{where + ".when", "expected a list of conditions"};
    for (std::size_t i = 0; i < j["when"].size(); ++i)
      t.when.push_back(readCondition(j["when"][i], c, at(where + ".when", i)));
  }
  if (j.contains("exitTime")) {
    t.exitTime = number(j["exitTime"], where + ".exitTime");
    if (t.exitTime < 0) throw Bad{where + ".exitTime", "must not be negative"};
  }
  // A negative exit time stands for none, which is why one given in the file may not be below 0.
  // With neither a condition nor an exit time, the transition would fire on the first update in
  // its state.
  if (t.when.empty() && t.exitTime < 0) throw Bad{where, "a transition needs a condition or an exit time"};
  // An exit time alone is not enough here, because it would pull the animator out of every other
  // state once that much of it had played.
  if (t.from == AnimTransition::kAnyState && t.when.empty())
    throw Bad{where, "a transition from any state needs a condition"};
  return t;
}

}  // namespace

// The position in the list is the state's identity: transitions, defaultState and the animator
// store this index, so states must not be reordered once transitions are read.
int AnimatorController::findState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

// The pointer goes into the parameters vector and may dangle once another parameter is added.
const AnimParam* AnimatorController::findParam(std::string_view name) const {
  for (const auto& p : parameters)
    if (p.name == name) return &p;
  return nullptr;
}

std::shared_ptr<const AnimatorController> AnimatorController::parse(const std::string& text,
                                                                    const std::string& fileName, std::string& error) {
  Json root;
  if (!parseJsonWithComments(text, root, error)) {
    error = fileName + ": " + error;
    return nullptr;
  }
  auto c = std::make_shared<AnimatorController>();
  try {
    checkKeys(root, {"format", "parameters", "defaultState", "states", "transitions"}, "the file");
    const Json& format = need(root, "format", "the file");
    if (format != kFormat)  // compared as written: 4294967297 is not 1
      throw Bad{"format", "this build reads format " + std::to_string(kFormat)};
    const Json& params = list(root, "parameters");
    for (std::size_t i = 0; i < params.size(); ++i) {
      AnimParam p = readParam(params[i], at("parameters", i));
      // Looked up before p is appended, so that it cannot match itself. States are checked the
      // same way below.
      if (c->findParam(p.name)) throw Bad{at("parameters", i), "parameter " + quotedShort(p.name) + " is declared twice"};
      c->parameters.push_back(std::move(p));
    }
    const Json& states = list(root, "states");
    // At least one state must exist for the animator to have somewhere to start.
    if (states.empty()) throw Bad{"states", "a controller needs at least one state"};
    for (std::size_t i = 0; i < states.size(); ++i) {
      AnimState s = readState(states[i], at("states", i));
      if (c->findState(s.name) >= 0) throw Bad{at("states", i), "state " + quotedShort(s.name) + " is declared twice"};
      c->states.push_back(std::move(s));
    }
    // Resolved only after all states are in, so the name may refer to any of them. Without the
    // key, the structure's own initial value stays.
    if (root.contains("defaultState")) {
      if (!root["defaultState"].is_string()) throw Bad{"defaultState", "expected a state name"};
      c->defaultState = stateIndex(*c, root["defaultState"].get<std::string>(), "defaultState");
    }
    // File order is kept because it is the priority: Animator::update() takes the first transition
    // that holds.
    const Json& transitions = list(root, "transitions");
    for (std::size_t i = 0; i < transitions.size(); ++i)
      c->transitions.push_back(readTransition(transitions[i], *c, at("transitions", i)));
  } catch (const Bad& bad) {
    error = fileName + ": " + bad.where + ": " + bad.what;
    return nullptr;
  }
  return c;
}

// Animators that use the same path share one controller, which is why it is const. The key is the
// path as text, so two spellings of one file give two entries.
std::shared_ptr<const AnimatorController> AnimatorController::load(const std::string& path, std::string& error) {
  struct Entry {
    std::shared_ptr<const AnimatorController> controller;
    std::string error;
  };
  // Main thread only, like every animator.
  static std::map<std::string, Entry, std::less<>> cache;
  auto it = cache.find(path);
  // Failures are stored too: a file that was missing or broken is not read again while the program
  // runs, even if it is corrected on disk meanwhile.
  if (it == cache.end()) {
    Entry e;
    std::string text, why;
    if (!readTextFile(path, text, why)) e.error = path + ": cannot read the animator controller (" + why + ")";
    else e.controller = parse(text, path, e.error);
    it = cache.emplace(path, std::move(e)).first;
  }
  // Assigned on cache hits as well, so each animator that asks for a broken file gets the message,
  // not just the first.
  error = it->second.error;
  return it->second.controller;
}

}  // namespace qp
