#include "engine/scenario/ReadOnlyFields.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/scene/Registry.h"

namespace qp {

namespace {

// Only called with components of the field's owner type, which the registry has checked.
template <class T>
const T& as(const Component& c) {
  return dynamic_cast<const T&>(c);
}

// The controller's declared parameters by name: floats as numbers, bools and triggers (set or
// not) as true or false. Undeclared parameters drive nothing and are left out.
Json animatorParameters(const Component& c) {
  const Animator& a = as<Animator>(c);
  Json out = Json::object();
  const AnimatorController* data = a.controllerData();
  if (!data) return out;
  for (const AnimParam& p : data->parameters) {
    switch (p.type) {
      case AnimParamType::Float: out[p.name] = a.GetFloat(p.name); break;
      case AnimParamType::Bool: out[p.name] = a.GetBool(p.name); break;
      case AnimParamType::Trigger: out[p.name] = a.GetTrigger(p.name); break;
    }
  }
  return out;
}

const ReadOnlyField kFields[] = {
    {nullptr, "enabled", [](const Component& c) { return Json(c.enabled()); }},
    {nullptr, "isActiveAndEnabled", [](const Component& c) { return Json(c.isActiveAndEnabled()); }},
    {&typeid(Animator), "state", [](const Component& c) { return Json(as<Animator>(c).currentStateName()); }},
    {&typeid(Animator), "stateTime", [](const Component& c) { return Json(as<Animator>(c).stateTime()); }},
    {&typeid(Animator), "normalizedTime", [](const Component& c) { return Json(as<Animator>(c).normalizedTime()); }},
    {&typeid(Animator), "sprite", [](const Component& c) { return Json(as<Animator>(c).currentSprite()); }},
    {&typeid(Animator), "parameters", animatorParameters},
    {&typeid(AudioSource), "isPlaying", [](const Component& c) { return Json(as<AudioSource>(c).isPlaying()); }},
};

// Whether the fields of `owner` apply to `type`: every type for no owner, else the owner's
// registered type and those derived from it.
bool applies(const ComponentType& type, const std::type_info* owner) {
  if (!owner) return true;
  const ComponentType* o = Registry::global().find(std::type_index(*owner));
  return o && type.isA(o);
}

}  // namespace

const ReadOnlyField* findReadOnlyField(const ComponentType& type, std::string_view name) {
  for (const ReadOnlyField& f : kFields)
    if (f.name == name && applies(type, f.owner)) return &f;
  return nullptr;
}

std::vector<std::string> readOnlyFieldNames(const ComponentType& type) {
  std::vector<std::string> names;
  for (const ReadOnlyField& f : kFields)
    if (applies(type, f.owner)) names.emplace_back(f.name);
  return names;
}

}  // namespace qp
