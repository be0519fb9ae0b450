#pragma once

#include <string>
#include <vector>

#include "engine/prefs/PreferenceStore.h"

namespace qp {

// Preferences kept in one JSON file, e.g. <data dir>/prefs.json, in the layout described in
// StoreFormat.h: the values, a count of the saves ("generation") and a checksum.
//
// Keys and strings are UTF-8; JSON escapes quotes, control characters and NUL.
// Invalid UTF-8 cannot be stored in JSON and is written as U+FFFD rather than
// failing every later save.
//
// Every mutation is written through at once: the game changes preferences
// rarely and must never lose one. A save writes <path>.tmp in full and flushes
// it, renames <path> to <path>.bak (the previous version, a file of its own)
// and <path>.tmp to <path>. A failed write keeps the values in memory, makes
// save() return false and describes the failure in lastError(); the next
// mutation or save() tries again. Nothing here throws.
//
// Loading reads every copy there may be (<path>, <path>.tmp left by a save that
// was stopped, <path>.bak) and takes the newest whole one, finishing the stopped
// save. A damaged copy is renamed aside to <file>.damaged-YYYYMMDD-HHMMSS[-N],
// never deleted unread; the newest few copies set aside are kept. A copy that
// cannot be read at all (not a regular file, too large, an error) is left alone,
// and then nothing is saved during this run, so it is never written over.
// problems() says what happened.
//
// One store per file: two processes writing the same file are not supported.
class FilePreferenceStore : public MemoryPreferenceStore {
public:
  // How many copies set aside are kept; older ones are removed, and the report says so.
  static constexpr int kSetAsideKept = 5;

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
  void load();
  void blockSaving(const std::string& why);
  bool fail(std::string error);

  std::string path_;
  std::vector<std::string> problems_;
  std::string lastError_;
  // Set when writing could destroy something that could not be read or set aside.
  std::string saveBlocked_;
  // The highest generation found on disk or written; each save writes the next one.
  long long generation_ = 0;
  bool loadedFromBackup_ = false;
};

}  // namespace qp
