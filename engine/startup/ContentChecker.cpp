#include "engine/startup/ContentChecker.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/startup/ContentSceneChecks.h"

namespace qp {

namespace fs = std::filesystem;

namespace {

// The *.json files under `dir`, sorted so that reports come out in the same order every time.
std::vector<std::string> jsonFilesUnder(const fs::path& dir, bool recursive, std::vector<std::string>& errors) {
  std::vector<std::string> files;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return files;
  auto take = [&](const fs::directory_entry& e) {
    std::error_code fileEc;
    if (e.is_regular_file(fileEc) && e.path().extension() == ".json") files.push_back(e.path().string());
  };
  if (recursive) {
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) take(*it);
  } else {
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) take(*it);
  }
  if (ec) errors.push_back(dir.string() + ": cannot be listed: " + ec.message());
  std::sort(files.begin(), files.end());
  return files;
}

// A path as a field or a controller writes it: relative to the content folder, or absolute.
std::string inContent(const std::string& contentDir, const std::string& file) {
  return !file.empty() && file.front() == '/' ? file : contentDir + "/" + file;
}

const char* fileKindName(ContentFile kind) {
  switch (kind) {
    case ContentFile::Picture: return "picture";
    case ContentFile::Sound: return "sound";
    case ContentFile::AnimatorController: return "animator controller";
    case ContentFile::None: break;
  }
  return "file";
}

// "no picture at art/x.svg" when the file is missing or is not a regular file; empty when fine.
std::string missingFile(const std::string& contentDir, const std::string& file, ContentFile kind) {
  std::error_code ec;
  const std::string path = inContent(contentDir, file);
  if (fs::is_regular_file(path, ec)) return "";
  return std::string("no ") + fileKindName(kind) + " at " + shortened(path, 200);
}

// Every field of the built objects that names a content file (a picture, a sound, a controller)
// must name one that is there.
void checkNamedFiles(const std::vector<Ref<SceneObject>>& roots, const std::string& file, const std::string& contentDir,
                     std::vector<std::string>& errors) {
  const Registry& reg = Registry::global();
  for (const auto& root : roots)
    root->visit([&](SceneObject& o) {
      for (const auto& c : o.components()) {
        const ComponentType* t = reg.typeOf(*c);
        if (!t) continue;
        for (const auto& [field, owner] : t->allFields()) {
          if (field->names == ContentFile::None) continue;
          const Json value = field->write(owner->cast(c.get()));
          std::vector<std::string> named;
          if (value.is_string()) named.push_back(value.get<std::string>());
          for (const auto& v : value.is_array() ? value : Json::array())
            if (v.is_string()) named.push_back(v.get<std::string>());
          for (const auto& n : named) {
            if (n.empty()) continue;  // none
            std::string why = missingFile(contentDir, n, field->names);
            if (!why.empty())
              errors.push_back(file + ": object " + quotedShort(o.path(), 300) + ", component " + quotedShort(t->name) +
                               ", field " + quotedShort(field->name) + ": " + why);
          }
        }
      }
    });
}

// Builds parsed objects into the throwaway world and checks the files they name. Returns the
// built roots (none when the file has errors); the caller lets them go.
std::vector<Ref<SceneObject>> build(World& world, const SceneSource& src, const Json& objects,
                                    const std::string& contentDir, std::vector<std::string>& errors) {
  if (!src.ok()) {
    errors.insert(errors.end(), src.errors.begin(), src.errors.end());
    return {};
  }
  BuildInput in;
  in.file = src.file;
  in.objects = &objects;
  in.templates = &src.templates;
  in.contentRoot = contentDir;
  BuildResult built = buildObjects(world, in);
  errors.insert(errors.end(), built.errors.begin(), built.errors.end());
  if (!built.ok()) return {};
  checkNamedFiles(built.roots, src.file, contentDir, errors);
  return std::move(built.roots);
}

// An animator controller through the game's own reader, then the pictures of its states.
void checkController(const std::string& file, const std::string& contentDir, std::vector<std::string>& errors) {
  std::string text, error;
  if (!readTextFile(file, text, error)) {
    errors.push_back(error);
    return;
  }
  auto controller = AnimatorController::parse(text, file, error);
  if (!controller) {
    errors.push_back(error);
    return;
  }
  for (std::size_t i = 0; i < controller->states.size(); ++i) {
    const AnimState& state = controller->states[i];
    for (std::size_t j = 0; j < state.frames.size(); ++j) {
      std::string why = missingFile(contentDir, state.frames[j], ContentFile::Picture);
      if (!why.empty())
        errors.push_back(file + ": states[" + std::to_string(i) + "].frames[" + std::to_string(j) + "]: " + why);
    }
  }
}

// The build list through the game's own reader, then what only a checker looks at: the format,
// the listed files and repeated names. Returns the listed files that exist, each as a scene
// without objects yet.
std::vector<CheckedScene> checkBuildList(World& world, const std::string& contentDir, std::vector<std::string>& errors) {
  const std::string path = contentDir + "/build.json";
  std::string text, err;
  if (!readTextFile(path, text, err)) {
    errors.push_back(err);
    return {};
  }
  SceneManager& scenes = SceneManager::of(world);
  if (!scenes.loadBuildList(&err)) {
    errors.push_back(err);
    return {};
  }
  Json doc;
  if (parseJsonWithComments(text, doc, err) && (!doc.contains("format") || doc["format"] != kSceneFormat))
    errors.push_back(path + ": needs \"format\": " + std::to_string(kSceneFormat));

  std::vector<CheckedScene> files;
  std::set<std::string> names;
  for (std::size_t i = 0; i < scenes.buildList().size(); ++i) {
    const BuildEntry& e = scenes.buildList()[i];
    const std::string where = path + ": scene " + std::to_string(i) + " (" + quotedShort(e.name) + ")";
    if (!names.insert(e.name).second) errors.push_back(where + ": the name is listed twice");
    const std::string file = scenes.filePath(e);
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) files.push_back({file, e.name, static_cast<int>(i), {}});
    else if (fs::exists(file, ec)) errors.push_back(where + ": " + shortened(file, 200) + " is not a regular file");
    else errors.push_back(where + ": the file " + shortened(file, 200) + " does not exist");
  }
  return files;
}

}  // namespace

ContentCheckReport checkContent(const std::string& contentDir) {
  ContentCheckReport report;
  std::error_code ec;
  if (!fs::is_directory(contentDir, ec)) {
    report.errors.push_back(contentDir + ": no such content folder");
    return report;
  }
  World world;
  SceneManager::of(world).setContentRoot(contentDir);

  // Scene files: those the build list names and everything under scenes/, each once. They stay
  // built until the game's checks have seen them all together.
  std::vector<CheckedScene> scenes = checkBuildList(world, contentDir, report.errors);
  for (auto& f : jsonFilesUnder(fs::path(contentDir) / "scenes", true, report.errors)) scenes.push_back({f, "", -1, {}});
  std::set<std::string> seen;
  std::vector<CheckedScene> built;
  for (CheckedScene& scene : scenes) {
    std::string key = fs::weakly_canonical(scene.file, ec).string();
    if (!seen.insert(ec ? scene.file : key).second) continue;
    ++report.sceneFiles;
    SceneSource src = parseSceneFile(scene.file, contentDir);
    scene.roots = build(world, src, src.objects, contentDir, report.errors);
    scene.file = src.file;
    if (!scene.roots.empty()) built.push_back(std::move(scene));
  }
  ContentFindings findings;
  runContentSceneChecks(built, findings);
  report.errors.insert(report.errors.end(), findings.errors.begin(), findings.errors.end());
  report.warnings.insert(report.warnings.end(), findings.warnings.begin(), findings.warnings.end());
  for (auto& scene : built) discardDetached(world, scene.roots);

  // Template files, used or not: each read on its own, the way the builder expands a template
  // that a field names, then built as the one object of a scene.
  for (const auto& file : jsonFilesUnder(fs::path(contentDir) / "templates", false, report.errors)) {
    ++report.templateFiles;
    const std::string name = fs::path(file).stem().string();
    SceneSource src = parseTemplateFile(name, contentDir);
    src.file = file;
    const Json objects = src.templates.count(name) ? Json::array({*src.templates[name]}) : Json::array();
    std::vector<Ref<SceneObject>> roots = build(world, src, objects, contentDir, report.errors);
    discardDetached(world, roots);
  }

  // Animator controllers, named by a scene or not.
  for (const auto& file : jsonFilesUnder(fs::path(contentDir) / "anim", true, report.errors)) {
    ++report.controllerFiles;
    checkController(file, contentDir, report.errors);
  }
  return report;
}

}  // namespace qp
