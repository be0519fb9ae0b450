#include "engine/startup/ContentChecker.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/core/World.h"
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

// Builds parsed objects into the throwaway world, runs the game's checks on a scene file's
// objects (`warnings` set) and lets them go again.
void build(World& world, const SceneSource& src, const std::string& contentDir, std::vector<std::string>& errors,
           std::vector<std::string>* warnings = nullptr) {
  if (!src.ok()) {
    errors.insert(errors.end(), src.errors.begin(), src.errors.end());
    return;
  }
  BuildInput in;
  in.file = src.file;
  in.objects = &src.objects;
  in.templates = &src.templates;
  in.contentRoot = contentDir;
  BuildResult built = buildObjects(world, in);
  errors.insert(errors.end(), built.errors.begin(), built.errors.end());
  if (!built.ok()) return;
  if (warnings) runContentSceneChecks(src.file, built.roots, *warnings);
  discardDetached(world, built.roots);
}

// The build list through the game's own reader, then what only a checker looks at: the format,
// the listed files and repeated names. Returns the listed files that exist.
std::vector<std::string> checkBuildList(World& world, const std::string& contentDir, std::vector<std::string>& errors) {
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

  std::vector<std::string> files;
  std::set<std::string> names;
  for (std::size_t i = 0; i < scenes.buildList().size(); ++i) {
    const BuildEntry& e = scenes.buildList()[i];
    const std::string where = path + ": scene " + std::to_string(i) + " (\"" + e.name + "\")";
    if (!names.insert(e.name).second) errors.push_back(where + ": the name is listed twice");
    const std::string file = scenes.filePath(e);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) errors.push_back(where + ": the file " + file + " does not exist");
    else files.push_back(file);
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

  // Scene files: those the build list names and everything under scenes/, each once.
  std::vector<std::string> scenes = checkBuildList(world, contentDir, report.errors);
  for (auto& f : jsonFilesUnder(fs::path(contentDir) / "scenes", true, report.errors)) scenes.push_back(f);
  std::set<std::string> seen;
  for (const auto& file : scenes) {
    std::string key = fs::weakly_canonical(file, ec).string();
    if (!seen.insert(ec ? file : key).second) continue;
    ++report.sceneFiles;
    build(world, parseSceneFile(file, contentDir), contentDir, report.errors, &report.warnings);
  }

  // Template files, used or not: each as the one object of a scene, the way the builder
  // expands a template that a field names.
  for (const auto& file : jsonFilesUnder(fs::path(contentDir) / "templates", false, report.errors)) {
    ++report.templateFiles;
    const std::string name = fs::path(file).stem().string();
    Json objects = Json::array({Json{{"template", name}}});
    const std::string text = Json{{"format", kSceneFormat}, {"objects", objects}}.dump();
    build(world, parseSceneText(text, file, contentDir), contentDir, report.errors);
  }
  return report;
}

}  // namespace qp
