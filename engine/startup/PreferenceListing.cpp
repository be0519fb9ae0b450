#include "engine/startup/PreferenceListing.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/appsupport/ProgramName.h"
#include "engine/prefs/FilePreferenceStore.h"
#include "engine/startup/Commands.h"
#include "engine/startup/DataPaths.h"

namespace qp {

namespace fs = std::filesystem;

namespace {

std::string jsonQuoted(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool needsQuotes(const std::string& key) {
  if (key.empty()) return true;
  for (unsigned char ch : key)
    if (ch <= 0x20 || ch == 0x7f || ch == '=' || ch == '"' || ch == '\\') return true;
  return false;
}

// A private folder that is removed again, whatever happens.
struct ScratchFolder {
  fs::path path;
  ScratchFolder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / (programName() + "-prefs-XXXXXX")).string();
    if (!ec && ::mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// The store's report names the scratch copy and what it did to it; say it of the real files,
// and say that nothing was done to them.
std::string aboutRealFiles(std::string problem, const std::string& scratch, const std::string& real) {
  for (std::size_t at; (at = problem.find(scratch)) != std::string::npos;) problem.replace(at, scratch.size(), real);
  const std::string finished = " and finished that save";
  if (std::size_t at = problem.find(finished); at != std::string::npos) {
    problem.replace(at, finished.size(), " (the game finishes that save when it next starts)");
  }
  const std::string setAside = "; set aside as ";
  if (std::size_t at = problem.find(setAside); at != std::string::npos) {
    std::size_t end = problem.find(';', at + setAside.size());
    problem.replace(at, (end == std::string::npos ? problem.size() : end) - at,
                    "; left in place (the game sets it aside when it next starts)");
  }
  return problem;
}

}  // namespace

std::string preferenceLine(const std::string& key, const MemoryPreferenceStore::Value& value) {
  std::string line = needsQuotes(key) ? jsonQuoted(key) : key;
  line += " = ";
  if (const int* number = std::get_if<int>(&value)) line += std::to_string(*number);
  else line += jsonQuoted(std::get<std::string>(value));
  return line;
}

int listPreferencesCommand(const std::string& dataDir, std::ostream& out, std::ostream& err) {
  const fs::path file = prefsFileIn(dataDir);
  // Every name a copy of the store can have; the store reads them all.
  std::vector<fs::path> names;
  for (const char* suffix : {"", ".tmp", ".bak", ".bak.tmp"}) names.push_back(file.string() + suffix);
  std::error_code ec;
  if (std::none_of(names.begin(), names.end(), [&](const fs::path& name) { return fs::exists(fs::symlink_status(name, ec)); })) {
    err << programName() << ": no preferences are stored in " << dataDir << " (no " << file.filename().string() << ")\n";
    return kExitOk;
  }

  ScratchFolder scratch;
  if (scratch.path.empty()) {
    err << programName() << ": prefs: cannot make a scratch folder to read a copy of the preferences in\n";
    return kExitFailed;
  }
  // The scratch folder holds links to the real files: the store reads through them, and
  // whatever it renames or removes while it recovers is a link of the scratch folder. It
  // never writes through a link, and never opens what is not a regular file (a FIFO, a device).
  const fs::path copy = scratch.path / file.filename();
  for (const fs::path& name : names) {
    if (!fs::exists(fs::symlink_status(name, ec))) continue;
    const fs::path link = copy.string() + name.string().substr(file.string().size());
    fs::create_symlink(fs::absolute(name, ec), link, ec);
    if (ec) {
      err << programName() << ": prefs: cannot read " << name.string() << ": " << ec.message() << '\n';
      return kExitFailed;
    }
  }

  FilePreferenceStore store(copy.string());
  for (const auto& p : store.problems())
    err << programName() << ": preferences: " << aboutRealFiles(p, copy.string(), file.string()) << '\n';
  for (const auto& [key, value] : store.values()) out << preferenceLine(key, value) << '\n';
  return kExitOk;
}

}  // namespace qp
