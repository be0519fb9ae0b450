#pragma once
// Values a probe can read that no scene file sets: whether a component is enabled, an
// animator's state and parameters, whether an audio source is playing. A probe names them as
// it names a registered field of the same type (a registered field of the same name comes
// first):
//
//   "Cat#PlayerMovement.enabled"            every component: enabled, isActiveAndEnabled
//   "Cat/Body#Animator.state"               the current state's name
//   "Cat/Body#Animator.parameters.speed"    the controller's declared parameters
//   "Radio#AudioSource.isPlaying"
//
// Reading them changes nothing the game could see: an animator read before its first frame
// reads its controller file then, which that frame would have done.
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/scene/Json.h"

namespace qp {

class Component;
struct ComponentType;

struct ReadOnlyField {
  const std::type_info* owner;  // the class it belongs to (and those derived); null: every component
  std::string_view name;
  Json (*read)(const Component&);
};

// The read-only field `name` of components of `type` (declared for it or a base), or null.
const ReadOnlyField* findReadOnlyField(const ComponentType& type, std::string_view name);
// Their names, for messages.
std::vector<std::string> readOnlyFieldNames(const ComponentType& type);

}  // namespace qp
