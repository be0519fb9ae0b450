#pragma once
// A loaded scene: the root objects that came from one scene file (or were made at run time).
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace qp {

class SceneObject;

class Scene : public RefTarget {
 public:
  Scene(std::string name, int buildIndex, std::string path)
      : name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex) {}

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_ && isAlive(); }
  const std::vector<Ref<SceneObject>>& roots() const { return roots_; }

 private:
  friend class World;
  friend class SceneObject;
  friend class SceneManager;
  std::string name_;
  std::string path_;
  int buildIndex_;
  bool loaded_ = true;
  bool unloading_ = false;
  std::vector<Ref<SceneObject>> roots_;
};

}  // namespace qp
