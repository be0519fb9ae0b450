#pragma once
// The build list and the loading and unloading of scenes. Loads read and parse their file on a
// thread of their own; the objects are made on the main thread at the start of a frame, all or
// nothing, and the operation then reports done.
#include <deque>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/TemplateRef.h"

namespace qp {

class Scene;
class SceneObject;

enum class LoadMode { Single, Additive };

struct BuildEntry {
  std::string name;
  std::string file;  // relative to the content folder
};

// One world's scenes: a facility of the world, made on first use (SceneManager::of).
class SceneManager : public WorldExtension, public FrameSystem {
 public:
  static SceneManager& of(World& world) { return world.extension<SceneManager>(); }

  explicit SceneManager(World& world);
  ~SceneManager() override;

  void setContentRoot(std::string dir) { contentRoot_ = std::move(dir); }
  const std::string& contentRoot() const { return contentRoot_; }

  void setBuildList(std::vector<BuildEntry> list) { build_ = std::move(list); }
  // Reads <content>/build.json: {"format": 1, "scenes": [{"name": ..., "file": ...}, ...]}.
  bool loadBuildList(std::string* error = nullptr);
  const std::vector<BuildEntry>& buildList() const { return build_; }
  int buildIndexOf(std::string_view name) const;
  std::string filePath(const BuildEntry& e) const;

  AsyncOp loadSceneAsync(int buildIndex, LoadMode mode = LoadMode::Single);
  AsyncOp loadSceneAsync(std::string_view name, LoadMode mode = LoadMode::Single);
  // Loads at once; null and a message on failure. For tools, tests and fixtures.
  Scene* loadScene(int buildIndex, LoadMode mode = LoadMode::Single, std::string* error = nullptr);
  Scene* loadScene(std::string_view name, LoadMode mode = LoadMode::Single, std::string* error = nullptr);
  Scene* loadSceneFile(const std::string& path, LoadMode mode = LoadMode::Additive, std::string* error = nullptr);
  Scene* loadSceneText(const std::string& text, const std::string& name, LoadMode mode = LoadMode::Additive,
                       std::string* error = nullptr);

  // Null when the scene is not loaded.
  AsyncOp unloadSceneAsync(Scene* scene);
  AsyncOp unloadSceneAsync(int buildIndex);
  AsyncOp unloadSceneAsync(std::string_view name);

  Scene* getSceneByName(std::string_view name) const;
  Scene* getSceneByBuildIndex(int buildIndex) const;
  bool loadsPending() const { return !loads_.empty(); }
  // When set, a frame waits for the loads asked for before it, instead of taking those whose
  // parsing happens to be done: a scripted run then gives the same frames every time.
  void setWaitForLoads(bool wait) { waitForLoads_ = wait; }

  // Makes the objects of a template under `parent` (or as a root of the active scene).
  SceneObject* instantiate(const TemplateRef& tpl, SceneObject* parent = nullptr, std::string* error = nullptr);

  // The world's frame: loads whose parsing is done become objects first thing; unloads report
  // done once the frame's destruction has run.
  void frameBegins(World& world) override;
  void frameEnded(World& world) override;

 private:
  struct PendingLoad {
    AsyncOp op;
    std::string name;
    int buildIndex;
    LoadMode mode;
    std::future<SceneSource> parsed;
  };
  struct PendingUnload {
    AsyncOp op;
    Ref<Scene> scene;
  };
  AsyncOp startLoad(int buildIndex, const std::string& name, const std::string& path, LoadMode mode);
  Scene* finishLoad(const SceneSource& src, const std::string& name, int buildIndex, LoadMode mode,
                    std::string& error);
  void fail(const AsyncOp& op, const std::string& error);

  World& world_;
  std::string contentRoot_;
  std::vector<BuildEntry> build_;
  std::deque<PendingLoad> loads_;
  std::vector<PendingUnload> unloads_;
  bool waitForLoads_ = false;
};

}  // namespace qp
