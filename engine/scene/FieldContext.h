#pragma once
// What a field reader needs while a scene is built: reference resolution and error reporting
// that names the file, the object path and the field.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Json.h"

namespace qp {

class SceneObject;

// Expanded templates by name.
using TemplateLibrary = std::map<std::string, std::shared_ptr<const Json>>;

class FieldContext {
 public:
  virtual ~FieldContext() = default;

  // Resolves a reference path. "./a/b" is relative to the template instance being built (or the
  // scene root), "." is that root itself, anything else starts at the scene's roots.
  virtual SceneObject* resolveObject(const std::string& path) = 0;
  // A template by name, expanded and ready to instantiate; null when unknown, with `why` set when
  // the template exists but cannot be read.
  virtual std::shared_ptr<const Json> resolveTemplate(const std::string& name, std::string& why) = 0;
  // The templates of the file being built, kept by template fields so that copies made at run
  // time can name the other templates of that file. Null when there are none.
  virtual std::shared_ptr<const TemplateLibrary> templateLibrary() { return nullptr; }

  // Records an error about the field being read (with the current field path).
  void error(const std::string& message);
  const std::vector<std::string>& errors() const { return errors_; }

  // Where we are, for messages: set by the builder, extended by nested fields.
  std::string file;
  const SceneObject* object = nullptr;  // its path is worked out only when there is an error
  std::string objectPath;               // used when `object` is null
  std::string component;
  std::vector<std::string> fieldPath;

 private:
  std::vector<std::string> errors_;
};

// Pushes a part of the field path ("actions", "[2]", "wait") for the length of a scope.
class FieldScope {
 public:
  FieldScope(FieldContext& ctx, std::string part) : ctx_(ctx) { ctx_.fieldPath.push_back(std::move(part)); }
  ~FieldScope() { ctx_.fieldPath.pop_back(); }
  FieldScope(const FieldScope&) = delete;
  FieldScope& operator=(const FieldScope&) = delete;

 private:
  FieldContext& ctx_;
};

}  // namespace qp
