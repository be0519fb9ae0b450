/*
 * Tries the possible content folders in a fixed order and keeps a list of them for the caller.
 */
#include "app/InstallPaths.h"

#include <filesystem>
#include <system_error>

namespace qp::app {

namespace fs = std::filesystem;

ContentSearch findContentDir(const std::string& exeDir, const std::string& installed, const std::string& buildDir,
                             const std::string& sourceContentDir) {
  ContentSearch out;
  std::error_code ec;
  auto tryDir = [&](const fs::path& p) {
    out.looked.push_back(p.lexically_normal().string());
    // The first existing folder wins; later ones are still listed.
    if (out.found.empty() && fs::is_directory(p, ec)) out.found = out.looked.back();
  };
  if (!exeDir.empty()) {
    tryDir(fs::path(exeDir) / "content");
    if (!installed.empty()) tryDir(fs::path(exeDir) / installed);
  }
  // Compares the folders on disk, so a link to the build folder matches; a path that cannot be
  // resolved counts as elsewhere.
  const bool inBuildFolder =
      !exeDir.empty() && !buildDir.empty() && fs::equivalent(fs::path(exeDir), fs::path(buildDir), ec) && !ec;
  if (inBuildFolder && !sourceContentDir.empty()) tryDir(sourceContentDir);
  return out;
}

}  // namespace qp::app
