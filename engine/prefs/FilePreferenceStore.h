#pragma once

#include <string>
#include <vector>

#include "engine/prefs/PreferenceStore.h"

namespace qp {

// Preferences kept in one JSON file, e.g. <data dir>/prefs.json:
//
//   {"format": 1,
//    "values": {"volume": {"int": 5}, "lastLevel": {"string": "attic"}}}
//
// Keys and strings are UTF-8; JSON escapes quotes, control characters and NUL.
// Invalid UTF-8 cannot be stored in JSON and is written as U+FFFD rather than
// failing every later save.
//
// Every mutation is written through at once: the game changes preferences
// rarely and must never lose one. Writes are atomic and keep one backup,
// <path>.bak. A failed write keeps the values in memory, makes save() return
// false and describes the failure in lastError(); the next mutation or save()
// tries again. Nothing here throws.
//
// Loading never silently loses data: a damaged file is renamed aside to
// <path>.damaged-YYYYMMDD-HHMMSS[-N] and never deleted or overwritten, and the
// backup is used in its place when it is good. problems() says what happened.
//
// One store per file: two processes writing the same file are not supported.
class FilePreferenceStore : public MemoryPreferenceStore {
public:
  explicit FilePreferenceStore(std::string path);
  FilePreferenceStore(const FilePreferenceStore&) = delete;
  FilePreferenceStore& operator=(const FilePreferenceStore&) = delete;

  void setInt(const std::string& key, int value) override;
  void setString(const std::string& key, const std::string& value) override;
  void deleteKey(const std::string& key) override;
  void deleteAll() override;
  bool save() override;

  const std::string& path() const { return path_; }
  // What went wrong while loading, one line per file, naming the file.
  const std::vector<std::string>& problems() const { return problems_; }
  // Why the latest save failed; empty once a save succeeds.
  const std::string& lastError() const { return lastError_; }
  // True when <path> was missing or damaged and <path>.bak was loaded instead.
  bool loadedFromBackup() const { return loadedFromBackup_; }

private:
  enum class Outcome { Loaded, Missing, Damaged };

  void load();
  Outcome tryLoad(const std::string& file, std::string& report);
  bool refreshBackup(std::string& error);
  bool fail(std::string error);

  std::string path_;
  std::vector<std::string> problems_;
  std::string lastError_;
  // Set when a damaged <path> could not be moved aside: writing would destroy it.
  std::string saveBlocked_;
  bool loadedFromBackup_ = false;
};

}  // namespace qp
