#pragma once
// A field that names a template, for objects made at run time (inventory slots, managers).
#include <memory>
#include <string>

#include "engine/scene/FieldTraits.h"

namespace qp {

struct TemplateRef {
  std::string name;
  std::shared_ptr<const Json> desc;  // the expanded object description
  std::string baseDir;               // where its file lives, for nested templates
  std::shared_ptr<const TemplateLibrary> library;  // the templates its copies may name
  explicit operator bool() const { return desc != nullptr; }
};

template <>
struct FieldTraits<TemplateRef> {
  static std::string typeName() { return "template"; }
  static void read(TemplateRef& m, const Json& v, FieldContext& ctx) {
    if (v.is_null()) {
      m = {};
      return;
    }
    if (!v.is_string()) {
      ctx.error("expected a template name or null, found " + describeJson(v));
      return;
    }
    m.name = v.get<std::string>();
    std::string why;
    m.desc = ctx.resolveTemplate(m.name, why);
    m.library = ctx.templateLibrary();
    if (!m.desc)
      ctx.error(why.empty() ? "no template named " + quotedShort(m.name) : "template " + quotedShort(m.name) + " cannot be read: " + why);
  }
  static Json write(const TemplateRef& m) { return m.desc ? Json(m.name) : Json(nullptr); }
};

}  // namespace qp
