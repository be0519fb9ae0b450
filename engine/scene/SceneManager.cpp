/*
 * Loads scenes in two halves: a thread reads, parses and expands the file, then the main thread
 * builds the objects and puts them into the world. Asynchronous loads wait in a queue that
 * frameBegins empties from the front, while the immediate loads parse on the calling thread; both
 * end in finishLoad, so they share the same all-or-nothing rule. Unloads take the scene out of the
 * world at once but report done in frameEnded. The queues and the build list are touched only by
 * the manager's own methods, since the parsing thread works on copies.
 */
#include "engine/scene/SceneManager.h"

#include <filesystem>

#include "engine/appsupport/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneBuilder.h"

namespace qp {

SceneManager::SceneManager(World& world) : world_(world) { world_.addFrameSystem(this); }

SceneManager::~SceneManager() {
  world_.removeFrameSystem(this);
  // Parsing still under way is waited for, so no parsing thread outlives the manager; the
  // unfinished operations are neither completed nor failed.
  for (auto& l : loads_)
    if (l.parsed.valid()) l.parsed.wait();
}

namespace {

// A relative path that never climbs out of the folder it starts in ("a/../b" is fine, "../b" and
// "/dev/zero" are not).
bool staysInside(const std::string& file) {
  std::filesystem::path p(file);
  if (file.empty() || p.is_absolute() || p.has_root_name()) return false;
  // Depth counts the folders entered so far, on the text alone, without asking the disk. "a/../b"
  // goes 1, 0, 1 and passes; "a/../../b" reaches -1 and is refused at that step, even though it
  // ends at 0. "a/.." also ends at 0 and is refused, because it names the starting folder itself
  // and not something in it.
  int depth = 0;
  for (const auto& part : p) {
    if (part == "..") --depth;
    else if (part != "." && !part.empty()) ++depth;
    if (depth < 0) return false;
  }
  return depth > 0;
}

}  // namespace

bool SceneManager::loadBuildList(std::string* error) {
  std::string path = contentRoot_ + "/build.json";
  std::string text, err;
  Json doc;
  auto failWith = [&](const std::string& m) {
    if (error) *error = m;
    return false;
  };
  if (!readTextFile(path, text, err)) return failWith(err);
  if (!parseJsonWithComments(text, doc, err)) return failWith(path + ": " + err);
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
    return failWith(path + ": expected {\"format\": 1, \"scenes\": [{\"name\": ..., \"file\": ...}]}");
  // Entries are gathered aside and moved in only after the last one passed, so a bad file leaves
  // the previous build list as it was.
  std::vector<BuildEntry> list;
  for (std::size_t i = 0; i < doc["scenes"].size(); ++i) {
    const Json& e = doc["scenes"][i];
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
        !e["file"].is_string())
      return failWith(path + ": scene " + std::to_string(i) + " needs a \"name\" and a \"file\"");
    const std::string name = e["name"].get<std::string>(), file = e["file"].get<std::string>();
    if (!staysInside(file))
      return failWith(path + ": scene " + std::to_string(i) + " (" + quotedShort(name) + "): the file " + quotedShort(file) +
                      " must be a file inside the content folder, written relative to it");
    list.push_back({name, file});
  }
  build_ = std::move(list);
  return true;
}

// With duplicate names the first entry wins; -1 means the name is not listed.
int SceneManager::buildIndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < build_.size(); ++i)
    if (build_[i].name == name) return static_cast<int>(i);
  return -1;
}

std::string SceneManager::filePath(const BuildEntry& e) const {
  return contentRoot_.empty() ? e.file : contentRoot_ + "/" + e.file;
}

void SceneManager::fail(const AsyncOp& op, const std::string& error) {
  Log::global().error(error);
  op->fail(error);
}

AsyncOp SceneManager::startLoad(int buildIndex, const std::string& name, const std::string& path, LoadMode mode) {
  AsyncOp op = makeRef<AsyncOperation>();
  std::string root = contentRoot_;
  // The launch policy matters: a deferred task never reports ready to the zero-second wait in
  // frameBegins, so its load would stay in the queue. The path and root are captured by value
  // because the content root may be set anew while the thread runs.
  loads_.push_back({op, name, buildIndex, mode,
                    std::async(std::launch::async, [path, root] { return parseSceneFile(path, root); })});
  return op;
}

// A bad index still gives an operation, already failed and logged, and nothing is queued.
AsyncOp SceneManager::loadSceneAsync(int buildIndex, LoadMode mode) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.size())) {
    AsyncOp op = makeRef<AsyncOperation>();
    fail(op, "no scene at build index " + std::to_string(buildIndex) + " (the build list has " +
                 std::to_string(build_.size()) + ")");
    return op;
  }
  const BuildEntry& e = build_[buildIndex];
  return startLoad(buildIndex, e.name, filePath(e), mode);
}

AsyncOp SceneManager::loadSceneAsync(std::string_view name, LoadMode mode) {
  int i = buildIndexOf(name);
  if (i < 0) {
    AsyncOp op = makeRef<AsyncOperation>();
    fail(op, "no scene named \"" + std::string(name) + "\" in the build list");
    return op;
  }
  return loadSceneAsync(i, mode);
}

// Only the front of the queue is tested, so a later load that parsed faster waits behind a slower
// one. With waitForLoads_ set the test is skipped and get() blocks until the parsing is done.
void SceneManager::frameBegins(World&) {
  // Loads finish in the order they were asked for.
  while (!loads_.empty() &&
         (waitForLoads_ || loads_.front().parsed.wait_for(std::chrono::seconds(0)) == std::future_status::ready)) {
    // The entry leaves the queue before its scene is built, so loadsPending() no longer counts it
    // when its operation completes or fails.
    PendingLoad l = std::move(loads_.front());
    loads_.pop_front();
    SceneSource src = l.parsed.get();
    std::string error;
    if (finishLoad(src, l.name, l.buildIndex, l.mode, error)) l.op->complete();
    else fail(l.op, error);
  }
}

// Everything that can fail comes before the first change to the loaded scenes: on a parse or build
// error the world keeps the scenes it had, even in Single mode.
Scene* SceneManager::finishLoad(const SceneSource& src, const std::string& name, int buildIndex, LoadMode mode,
                                std::string& error) {
  auto joined = [](const std::vector<std::string>& errs) {
    std::string s;
    for (const auto& e : errs) s += (s.empty() ? "" : "\n") + e;
    return s;
  };
  if (!src.ok()) {
    error = joined(src.errors);
    return nullptr;
  }
  BuildInput in;
  in.file = src.file;
  in.objects = &src.objects;
  in.templates = &src.templates;
  in.contentRoot = contentRoot_;
  BuildResult built = buildObjects(world_, in);
  if (!built.ok()) {
    error = joined(built.errors);
    return nullptr;
  }
  // The loop runs over a copy of the list, as removing scenes may change the original, and the
  // copied references keep each scene alive meanwhile. It must come before addScene, or the new
  // scene would be removed too.
  if (mode == LoadMode::Single)
    for (const auto& s : std::vector<Ref<Scene>>(world_.loadedScenes())) world_.removeScene(s.get());
  Scene* scene = world_.addScene(name, buildIndex, src.file);
  // Made active before the roots are attached, so code that runs on attaching already finds the
  // new scene active.
  if (mode == LoadMode::Single) world_.setActiveScene(scene);
  world_.attachRoots(std::move(built.roots), scene);
  return scene;
}

Scene* SceneManager::loadScene(int buildIndex, LoadMode mode, std::string* error) {
  std::string err;
  Scene* s = nullptr;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.size())) {
    err = "no scene at build index " + std::to_string(buildIndex);
  } else {
    const BuildEntry& e = build_[buildIndex];
    s = finishLoad(parseSceneFile(filePath(e), contentRoot_), e.name, buildIndex, mode, err);
  }
  if (!s && error) *error = err;
  return s;
}

Scene* SceneManager::loadScene(std::string_view name, LoadMode mode, std::string* error) {
  int i = buildIndexOf(name);
  if (i < 0) {
    if (error) *error = "no scene named \"" + std::string(name) + "\" in the build list";
    return nullptr;
  }
  return loadScene(i, mode, error);
}

Scene* SceneManager::loadSceneFile(const std::string& path, LoadMode mode, std::string* error) {
  std::string err;
  // "levels/arena.v2.json" gives "arena.v2": only the last extension goes. Without a slash, npos +
  // 1 wraps to 0 and the whole path is kept.
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  Scene* s = finishLoad(parseSceneFile(path, contentRoot_), name, buildIndexOf(name), mode, err);
  if (!s && error) *error = err;
  return s;
}

Scene* SceneManager::loadSceneText(const std::string& text, const std::string& name, LoadMode mode,
                                   std::string* error) {
  std::string err;
  Scene* s = finishLoad(parseSceneText(text, name, contentRoot_), name, -1, mode, err);
  if (!s && error) *error = err;
  return s;
}

// An empty operation comes back for a null or unloaded scene and for the keep-alive scene, which
// cannot be unloaded this way.
AsyncOp SceneManager::unloadSceneAsync(Scene* scene) {
  if (!scene || !scene->isLoaded() || scene == world_.keepAliveScene()) return {};
  AsyncOp op = makeRef<AsyncOperation>();
  world_.removeScene(scene);
  // The reference keeps the removed scene alive until frameEnded clears the list.
  unloads_.push_back({op, Ref<Scene>(scene)});
  return op;
}

AsyncOp SceneManager::unloadSceneAsync(int buildIndex) { return unloadSceneAsync(getSceneByBuildIndex(buildIndex)); }
AsyncOp SceneManager::unloadSceneAsync(std::string_view name) { return unloadSceneAsync(getSceneByName(name)); }

void SceneManager::frameEnded(World&) {
  for (auto& u : unloads_) u.op->complete();
  unloads_.clear();
}

// If loaded scenes share a name, the first in the list is returned, so unloading by name takes one
// scene per call.
Scene* SceneManager::getSceneByName(std::string_view name) const {
  for (const auto& s : world_.loadedScenes())
    if (s->name() == name && s->isLoaded()) return s.get();
  return nullptr;
}

Scene* SceneManager::getSceneByBuildIndex(int buildIndex) const {
  for (const auto& s : world_.loadedScenes())
    if (s->buildIndex() == buildIndex && s->isLoaded()) return s.get();
  return nullptr;
}

SceneObject* SceneManager::instantiate(const TemplateRef& tpl, SceneObject* parent, std::string* error) {
  if (!tpl.desc) {
    if (error) *error = "template \"" + tpl.name + "\" is not set";
    return nullptr;
  }
  // buildObjects takes a list, so the single description is wrapped in one; it must outlive the
  // call, as the input only points to it.
  Json objects = Json::array({*tpl.desc});
  BuildInput in;
  in.file = "template " + tpl.name;
  in.objects = &objects;
  in.templates = tpl.library.get();
  in.contentRoot = contentRoot_;
  in.parent = parent;
  BuildResult built = buildObjects(world_, in);
  if (!built.ok()) {
    std::string s;
    for (const auto& e : built.errors) s += (s.empty() ? "" : "\n") + e;
    Log::global().error(s);
    if (error) *error = s;
    return nullptr;
  }
  // One description gives one root. The pointer is taken before the roots are moved away below.
  SceneObject* o = built.roots.front().get();
  if (parent) world_.activateChild(o);
  else world_.attachRoots(std::move(built.roots), world_.activeScene());
  return o;
}

}  // namespace qp
