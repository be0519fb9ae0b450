#pragma once
// Probes: a value of the running world named by a path,
//
//   "Room1/Cat#Walker.speed"          a registered field of a component
//   "Demo:Room1/Cat#Walker.speed"     the same, in the scene named Demo only
//   "Level#Script.actions[2].wait"    inside a record or a list the field holds
//   "Room1/Cat#Transform.position.x"  the object itself, through the pseudo component Transform
//   "Cat/Body#Animator.state"         a read-only value of the component (ReadOnlyFields.h)
//   "prefs:FirstEnter"                a key of the preference store in use
//   "app:quitRequested"               whether the game has asked to quit
//
// The object part is what World::findByPath reads; the component is a registered type name
// (a base type matches its derived types too); the value comes from the registry's writer of
// the field, the same one the scene files and the content checker use.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Json.h"

namespace qp {

class Component;
class SceneObject;
class World;
struct ComponentType;
struct ReadOnlyField;

// The pseudo component giving an object's own values.
constexpr std::string_view kTransformProbe = "Transform";
// What a probe of the preference store begins with; the rest of the text is the key.
constexpr std::string_view kPrefsProbe = "prefs:";
// The application's own state ("app:quitRequested").
constexpr std::string_view kAppProbe = "app:";

struct ProbeStep {
  std::string key;         // ".wait": a record field, or x/y/z of a vector
  std::size_t index = 0;   // "[2]"
  bool isIndex = false;
};

struct ProbePath {
  std::string text;        // as written
  std::string object;      // for World::findByPath
  std::string component;   // registered type name, or "Transform"
  std::string field;       // the preference key of a preference probe
  std::vector<ProbeStep> steps;
  bool preference = false;                 // "prefs:KEY"
  bool application = false;                // "app:NAME"
  const ReadOnlyField* readOnly = nullptr;  // a read-only value rather than a registered field
};

// Reads the text of a probe and checks its component type and field against the registry.
// False with `error` set when either is wrong.
bool parseProbePath(std::string_view text, ProbePath& out, std::string& error);

// The probe's current value. False with `error` naming what is missing (object, component,
// list index, record field). Transform.exists is the one probe that reads false for a missing
// object instead of failing. A preference reads as its whole number or its text, and null when
// the key is absent.
bool readProbe(const World& world, const ProbePath& probe, Json& value, std::string& error);

// The first live component of `o` whose registered type is `wanted` or derives from it. Null
// with `error` naming what the object has instead; `objectText` names the object in it.
Component* findComponentOfType(const SceneObject& o, const ComponentType& wanted, const std::string& objectText,
                               std::string& error);
// "loaded: Menu (Canvas, GameController), House (Cat)", for a message about a missing object.
std::string describeLoadedScenes(const World& world);

// The fields of the pseudo component Transform.
const std::vector<std::string>& transformProbeFields();

// Numbers rounded to 7 significant digits, the precision of the game's floats, so that
// printed values and messages read 0.1 rather than 0.10000000149011612.
Json roundedForPrint(const Json& value);
std::string describeValue(const Json& value);

}  // namespace qp
