/*
 * Builds scene objects from JSON descriptions in two passes. The first makes the object trees with
 * their transforms and components and queues the components' field values; the second reads those
 * values, so a field can name an object described later in the file. Builder is also the
 * FieldContext handed to the field readers, which resolve objects and templates through it and
 * leave their errors in it. If the result is not ok, the built objects are taken apart again and
 * no roots are returned.
 */
#include "engine/scene/SceneBuilder.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/scene/FieldContext.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFile.h"

namespace qp {

// The builder's access to the insides of objects that are not yet part of a world.
struct SceneAccess {
  static Ref<SceneObject> newObject(World& world, std::string name, SceneObject* parent, bool active) {
    Ref<SceneObject> o = makeRef<SceneObject>(std::move(name));
    o->world_ = &world;
    o->activeSelf_ = active;
    if (parent) {
      o->parent_ = Ref<SceneObject>(parent);
      o->scene_ = parent->scene_;
      // The child is linked at once, even under a parent that existed before the build, so discard
      // has to unlink it again.
      parent->children_.push_back(o);
    }
    return o;
  }
  static void addComponent(SceneObject& o, const Ref<Component>& c, bool enabled) {
    c->object_ = Ref<SceneObject>(&o);
    c->seq_ = SceneObject::nextComponentSequence();
    c->enabled_ = enabled;
    o.components_.push_back(c);
  }
  // Gathers the whole subtree before changing it, since clearing children_ during the visit would
  // cut the walk short. Fields read before a failure may already hold references, so these are let
  // go through the registered fields too.
  static void discard(SceneObject& root) {
    std::vector<Ref<SceneObject>> all;
    root.visit([&](SceneObject& o) { all.push_back(Ref<SceneObject>(&o)); });
    if (SceneObject* p = root.parent()) {
      auto& sib = p->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), &root), sib.end());
    }
    for (auto& o : all) {
      for (auto& c : o->components_) {
        Registry::global().clearReferences(*c);
        c->markDestroyed();
      }
      o->components_.clear();
      o->children_.clear();
      o->markDestroyed();
    }
  }
};

namespace {

// A single number fills all three axes: 2 gives (2, 2, 2). An array needs at least two numbers, as
// only the third is tested for; other kinds give the fallback.
Vec3 vec3Of(const Json& v, Vec3 fallback) {
  if (v.is_number()) return {v.get<float>(), v.get<float>(), v.get<float>()};
  if (!v.is_array()) return fallback;
  Vec3 r{};
  r.x = v[0].get<float>();
  r.y = v[1].get<float>();
  r.z = v.size() > 2 ? v[2].get<float>() : fallback.z;  // [x, y]: z of a scale stays 1, not 0
  return r;
}

// Plain pointers: the input JSON and the built objects must stay alive until readFields has run.
struct PendingFields {
  Component* component;
  const ComponentType* type;
  const Json* fields;
  SceneObject* object;
  SceneObject* templateRoot;
};

class Builder : public FieldContext {
 public:
  Builder(World& world, const BuildInput& in) : world_(world), in_(in) { file = in.file; }

  Ref<SceneObject> make(const Json& desc, SceneObject* parent, SceneObject* templateRoot) {
    Ref<SceneObject> o = SceneAccess::newObject(world_, desc.value("name", std::string("Object")), parent,
                                                desc.value("active", true));
    if (desc.contains(kTemplateMarker)) templateRoot = o.get();
    object = o.get();
    if (desc.contains("tag")) o->setTag(desc["tag"].get<std::string>());
    if (desc.contains("position")) o->setLocalPosition(vec3Of(desc["position"], {}));
    if (desc.contains("rotation")) {
      const Json& r = desc["rotation"];
      // A lone number turns about one axis only; vec3Of would have put it on all three.
      o->setLocalRotation(r.is_number() ? Quat::yaw(r.get<float>()) : Quat::euler(vec3Of(r, {})));
    }
    if (desc.contains("scale")) o->setLocalScale(vec3Of(desc["scale"], {1, 1, 1}));
    if (desc.contains("components"))
      for (const auto& c : desc["components"]) makeComponent(*o, c, templateRoot);
    // Children come after the components because the recursion moves `object` on, and component
    // errors would then name the wrong object. A template marker on a child changes the template
    // root for that child's subtree alone.
    if (desc.contains("children"))
      for (const auto& ch : desc["children"]) make(ch, o.get(), templateRoot);
    return o;
  }

  void readFields() {
    for (const auto& p : pending_) {
      object = p.object;
      component = p.type->name;
      currentTemplateRoot_ = p.templateRoot;
      for (auto it = p.fields->begin(); it != p.fields->end(); ++it)
        Registry::global().readField(*p.component, *p.type, it.key(), it.value(), *this);
    }
    component.clear();
  }

  std::vector<Ref<SceneObject>> roots;

  // "." is the root of the nearest enclosing template, or null outside one. "./Door/Handle" looks
  // for Door/Handle below that root, or among the built roots when there is none. Other paths try
  // the built roots first, so a new object hides one in the world with the same path.
  SceneObject* resolveObject(const std::string& path) override {
    if (path == ".") return currentTemplateRoot_ ? currentTemplateRoot_ : nullptr;
    if (path.rfind("./", 0) == 0) {
      std::string rest = path.substr(2);
      if (currentTemplateRoot_) return currentTemplateRoot_->findChild(rest);
      return findFromRoots(rest);
    }
    if (SceneObject* o = findFromRoots(path)) return o;
    return world_.findByPath(path);
  }

  // Looks in the input's templates, then in those loaded earlier, and last parses the file. Only
  // successes are kept in extra_; `why` stays untouched when the file parses but lacks the name.
  std::shared_ptr<const Json> resolveTemplate(const std::string& name, std::string& why) override {
    if (in_.templates) {
      auto it = in_.templates->find(name);
      if (it != in_.templates->end()) return it->second;
    }
    auto it = extra_.find(name);
    if (it != extra_.end()) return it->second;
    // A template that no object of the file used: expand it from the content folder.
    SceneSource src = parseTemplateFile(name, in_.contentRoot);
    if (!src.ok()) {
      for (const auto& e : src.errors) why += (why.empty() ? "" : "; ") + e;
      return nullptr;
    }
    if (!src.templates.count(name)) return nullptr;
    extra_[name] = src.templates[name];
    return extra_[name];
  }

  std::shared_ptr<const TemplateLibrary> templateLibrary() override {
    if (!library_ && in_.templates && !in_.templates->empty())
      library_ = std::make_shared<const TemplateLibrary>(*in_.templates);
    return library_;
  }

 private:
  // "/A/B/C" splits into the root name A and the rest B/C. Roots may share a name, so a root
  // without the rest does not end the search.
  SceneObject* findFromRoots(const std::string& path) {
    std::string p = path;
    if (!p.empty() && p.front() == '/') p.erase(0, 1);
    auto slash = p.find('/');
    std::string first = p.substr(0, slash);
    std::string rest = slash == std::string::npos ? "" : p.substr(slash + 1);
    for (const auto& r : roots)
      if (r->name() == first) {
        SceneObject* o = rest.empty() ? r.get() : r->findChild(rest);
        if (o) return o;
      }
    return nullptr;
  }

  // A component that cannot be made is reported and skipped, so one build can report several.
  void makeComponent(SceneObject& o, const Json& c, SceneObject* templateRoot) {
    std::string typeName = c["type"].get<std::string>();
    const ComponentType* t = Registry::global().find(typeName);
    component = typeName;
    if (!t) {
      error("unknown component type");
      component.clear();
      return;
    }
    if (!t->create) {
      error("the type cannot be placed on an object (it is abstract)");
      component.clear();
      return;
    }
    if (auto missing = t->missingBase()) {  // a base's fields would be unknown: never build it half-described
      error("the type derives from " + className(*missing) + ", which is not registered");
      component.clear();
      return;
    }
    component.clear();
    Ref<Component> comp = t->create();
    SceneAccess::addComponent(o, comp, c.value("enabled", true));
    // Static because pending_ keeps its address after this call returns.
    static const Json kNoFields = Json::object();
    pending_.push_back({comp.get(), t, c.contains("fields") ? &c["fields"] : &kNoFields, &o, templateRoot});
  }

  World& world_;
  const BuildInput& in_;
  std::vector<PendingFields> pending_;
  SceneObject* currentTemplateRoot_ = nullptr;
  std::map<std::string, std::shared_ptr<const Json>> extra_;
  std::shared_ptr<const TemplateLibrary> library_;
};

}  // namespace

void discardDetached(World&, std::vector<Ref<SceneObject>>& roots) {
  for (auto& r : roots) SceneAccess::discard(*r);
  roots.clear();
}

BuildResult buildObjects(World& world, const BuildInput& input) {
  BuildResult result;
  Builder b(world, input);
  for (const auto& desc : *input.objects) {
    Ref<SceneObject> r = b.make(desc, input.parent, nullptr);
    b.roots.push_back(r);
  }
  // Must follow the loop: paths are looked up in b.roots, which is complete only now.
  b.readFields();
  result.errors = b.errors();
  result.roots = std::move(b.roots);
  if (!result.ok()) discardDetached(world, result.roots);
  return result;
}

}  // namespace qp
