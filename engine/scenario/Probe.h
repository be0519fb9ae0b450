#pragma once
// Probes: a value of the running world named by a path,
//
//   "Room1/Cat#Walker.speed"          a registered field of a component
//   "Demo:Room1/Cat#Walker.speed"     the same, in the scene named Demo only
//   "Level#Script.actions[2].wait"    inside a record or a list the field holds
//   "Room1/Cat#Transform.position.x"  the object itself, through the pseudo component Transform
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

class World;

// The pseudo component giving an object's own values.
constexpr std::string_view kTransformProbe = "Transform";

struct ProbeStep {
  std::string key;         // ".wait": a record field, or x/y/z of a vector
  std::size_t index = 0;   // "[2]"
  bool isIndex = false;
};

struct ProbePath {
  std::string text;        // as written
  std::string object;      // for World::findByPath
  std::string component;   // registered type name, or "Transform"
  std::string field;
  std::vector<ProbeStep> steps;
};

// Reads the text of a probe and checks its component type and field against the registry.
// False with `error` set when either is wrong.
bool parseProbePath(std::string_view text, ProbePath& out, std::string& error);

// The probe's current value. False with `error` naming what is missing (object, component,
// list index, record field). Transform.exists is the one probe that reads false for a missing
// object instead of failing.
bool readProbe(const World& world, const ProbePath& probe, Json& value, std::string& error);

// The fields of the pseudo component Transform.
const std::vector<std::string>& transformProbeFields();

// Numbers rounded to 7 significant digits, the precision of the game's floats, so that
// printed values and messages read 0.1 rather than 0.10000000149011612.
Json roundedForPrint(const Json& value);
std::string describeValue(const Json& value);

}  // namespace qp
