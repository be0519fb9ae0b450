/*
 * Works out folder and file paths from values the caller passes in, reading no environment itself.
 */
#include "engine/startup/DataPaths.h"

#include <filesystem>
#include <system_error>

namespace qp {

namespace fs = std::filesystem;

std::string chooseContentDir(const std::string& exeDir, const std::string& fallback) {
  if (!exeDir.empty()) {
    fs::path beside = fs::path(exeDir) / "content";
    std::error_code ec;
    // With `ec`, a folder that cannot be examined counts as absent instead of throwing.
    if (fs::is_directory(beside, ec)) return beside.string();
  }
  return fallback;
}

std::string defaultDataDir(const std::string& folderName, const char* xdgDataHome, const char* home) {
  // For folder "g", "/d" gives "/d/g", while "d" falls through to `home`.
  if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute())
    return (fs::path(xdgDataHome) / folderName).string();
  if (home && *home) return (fs::path(home) / ".local" / "share" / folderName).string();
  return "";
}

std::string prefsFileIn(const std::string& dataDir) { return (fs::path(dataDir) / "prefs.json").string(); }

}  // namespace qp
