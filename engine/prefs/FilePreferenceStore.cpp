#include "engine/prefs/FilePreferenceStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <exception>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/prefs/FileSteps.h"

namespace qp {
namespace {

using json = nlohmann::json;
using Values = MemoryPreferenceStore::Values;

constexpr int kFormat = 1;

std::string errnoText(int err) {
  return std::error_code(err, std::generic_category()).message();
}

std::string directoryOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

// ---- file primitives -------------------------------------------------------

enum class ReadStatus { Ok, Missing, Failed };

struct ReadResult {
  ReadStatus status = ReadStatus::Failed;
  std::string bytes;
  std::string error;
};

ReadResult readWhole(const std::string& path) {
  ReadResult result;
  announceFileStep("read", path);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    // ENOTDIR: some folder on the way is a file, so this file cannot exist either.
    result.status = err == ENOENT || err == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
    result.error = "cannot open: " + errnoText(err);
    return result;
  }
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      result.bytes.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      result.status = ReadStatus::Ok;
      break;
    } else if (const int err = errno; err != EINTR) {
      result.error = "cannot read: " + errnoText(err);
      break;
    }
  }
  ::close(fd);
  return result;
}

// Writes a fresh file and fsyncs it, so once this returns true the bytes are on
// disk before any rename makes them visible under the real name.
bool writeSynced(const std::string& path, const std::string& bytes, std::string& error) {
  announceFileStep("remove", path);
  ::unlink(path.c_str());  // never write into an inode that another name may share
  announceFileStep("create", path);
  int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int err = errno;
    error = "cannot create " + path + ": " + errnoText(err);
    return false;
  }
  announceFileStep("write", path);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      const int err = errno;
      if (err == EINTR) continue;
      error = "cannot write " + path + ": " + errnoText(err);
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  announceFileStep("flush", path);
  if (::fsync(fd) != 0) {
    const int err = errno;
    error = "cannot flush " + path + ": " + errnoText(err);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    const int err = errno;
    error = "cannot close " + path + ": " + errnoText(err);
    return false;
  }
  return true;
}

// Makes renames inside the folder durable. Some filesystems refuse fsync on a
// folder (EINVAL); they have nothing better to offer, so that is not a failure.
bool syncDirectory(const std::string& dir, std::string& error) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    error = "cannot open folder " + dir + ": " + errnoText(err);
    return false;
  }
  announceFileStep("flush folder", dir);
  const int err = ::fsync(fd) == 0 ? 0 : errno;
  const bool ok = err == 0 || err == EINVAL;
  if (!ok) error = "cannot flush folder " + dir + ": " + errnoText(err);
  ::close(fd);
  return ok;
}

std::string timestampNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Renames a damaged file to <file>.damaged-<time>[-N] without ever replacing
// an existing file: link() fails with EEXIST instead of clobbering.
bool moveAside(const std::string& file, std::string& newName, std::string& error) {
  const std::string base = file + ".damaged-" + timestampNow();
  for (int n = 1; n < 1000; ++n) {
    std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    announceFileStep("link", candidate);
    if (::link(file.c_str(), candidate.c_str()) == 0) {
      announceFileStep("remove", file);
      if (::unlink(file.c_str()) != 0) {
        error = errnoText(errno);
        return false;
      }
      newName = candidate;
      return true;
    }
    if (errno == EEXIST) continue;
    // No hard links on this filesystem: rename, after checking the name is free.
    struct stat st;
    if (::lstat(candidate.c_str(), &st) == 0) continue;
    if (::rename(file.c_str(), candidate.c_str()) == 0) {
      newName = candidate;
      return true;
    }
    error = errnoText(errno);
    return false;
  }
  error = "too many set-aside files named " + base;
  return false;
}

// ---- format ----------------------------------------------------------------

std::string encode(const Values& values) {
  json entries = json::object();
  for (const auto& [key, value] : values) {
    if (const int* number = std::get_if<int>(&value)) {
      entries[key] = json::object({{"int", *number}});
    } else {
      entries[key] = json::object({{"string", std::get<std::string>(value)}});
    }
  }
  json doc = json::object({{"format", kFormat}, {"values", std::move(entries)}});
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string quoted(const std::string& key) {
  return json(key).dump(-1, ' ', false, json::error_handler_t::replace);
}

bool toInt(const json& number, int& out) {
  if (number.is_number_unsigned()) {
    std::uint64_t value = number.get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(INT_MAX)) return false;
    out = static_cast<int>(value);
    return true;
  }
  if (number.is_number_integer()) {
    std::int64_t value = number.get<std::int64_t>();
    if (value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
  }
  return false;
}

// Returns an empty string and fills `out` when `bytes` is a good preferences
// file; otherwise returns what is wrong with it.
std::string decode(const std::string& bytes, Values& out) {
  if (bytes.empty()) return "empty file";
  json doc;
  try {
    doc = json::parse(bytes);
  } catch (const json::parse_error& e) {
    return "not valid JSON at byte " + std::to_string(e.byte);
  } catch (const json::exception&) {
    return "not valid JSON";
  }
  if (!doc.is_object()) return "not a preferences file (top level is not an object)";
  auto format = doc.find("format");
  if (format == doc.end() || !format->is_number_integer()) return "no \"format\" number";
  if (*format != kFormat) return "unsupported format " + format->dump();
  auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) return "\"values\" is missing or not an object";

  for (const auto& [key, entry] : values->items()) {
    const std::string wrongShape =
        "value of " + quoted(key) + " is not {\"int\": number} or {\"string\": text}";
    if (!entry.is_object() || entry.size() != 1) return wrongShape;
    if (auto number = entry.find("int"); number != entry.end()) {
      int value = 0;
      if (!toInt(*number, value)) return "int value of " + quoted(key) + " is not a whole number in int range";
      out.insert_or_assign(key, value);
    } else if (auto text = entry.find("string"); text != entry.end() && text->is_string()) {
      out.insert_or_assign(key, text->get<std::string>());
    } else {
      return wrongShape;
    }
  }
  return {};
}

}  // namespace

// ---- store -----------------------------------------------------------------

FilePreferenceStore::FilePreferenceStore(std::string path) : path_(std::move(path)) {
  try {
    load();
  } catch (const std::exception& e) {
    problems_.push_back(path_ + ": loading stopped: " + e.what());
  }
}

void FilePreferenceStore::setInt(const std::string& key, int value) {
  MemoryPreferenceStore::setInt(key, value);
  save();
}

void FilePreferenceStore::setString(const std::string& key, const std::string& value) {
  MemoryPreferenceStore::setString(key, value);
  save();
}

void FilePreferenceStore::deleteKey(const std::string& key) {
  MemoryPreferenceStore::deleteKey(key);
  save();
}

void FilePreferenceStore::deleteAll() {
  MemoryPreferenceStore::deleteAll();
  save();
}

FilePreferenceStore::Outcome FilePreferenceStore::tryLoad(const std::string& file, std::string& report) {
  ReadResult read = readWhole(file);
  if (read.status == ReadStatus::Missing) return Outcome::Missing;
  std::string reason = read.error;
  Values loaded;
  if (read.status == ReadStatus::Ok) reason = decode(read.bytes, loaded);
  if (reason.empty()) {
    replaceValues(std::move(loaded));
    return Outcome::Loaded;
  }
  std::string newName, error;
  if (moveAside(file, newName, error)) {
    report = file + ": " + reason + "; set aside as " + newName;
  } else {
    report = file + ": " + reason + "; could not set it aside (" + error + ")";
    saveBlocked_ = report + ", so nothing is saved to keep it from being overwritten";
  }
  return Outcome::Damaged;
}

void FilePreferenceStore::load() {
  // Leftovers of an interrupted write. They were never renamed into place, so
  // <path> or <path>.bak still holds the last complete version.
  announceFileStep("remove", path_ + ".tmp");
  ::unlink((path_ + ".tmp").c_str());
  announceFileStep("remove", path_ + ".bak.tmp");
  ::unlink((path_ + ".bak.tmp").c_str());

  const std::string backup = path_ + ".bak";
  std::string mainReport, backupReport;
  Outcome primary = tryLoad(path_, mainReport);
  if (primary == Outcome::Loaded) return;
  Outcome second = tryLoad(backup, backupReport);
  if (primary == Outcome::Missing && second == Outcome::Missing) return;  // first run
  if (primary == Outcome::Missing) mainReport = path_ + ": missing";

  switch (second) {
    case Outcome::Loaded:
      problems_.push_back(mainReport + "; loaded the backup " + backup);
      loadedFromBackup_ = true;
      save();  // put a good <path> back so the next start is clean
      break;
    case Outcome::Missing:
      problems_.push_back(mainReport + "; no backup, starting from defaults");
      break;
    case Outcome::Damaged:
      if (primary == Outcome::Damaged) problems_.push_back(mainReport);
      problems_.push_back(backupReport + "; starting from defaults");
      break;
  }
}

// Makes <path>.bak a copy of the current <path>, which is the last version we
// wrote in full. The new backup is prepared as <path>.bak.tmp and renamed over
// <path>.bak, so the backup is always either the previous one or complete.
// A hard link costs nothing and shares data that was fsynced when written;
// filesystems without hard links get a synced copy instead.
bool FilePreferenceStore::refreshBackup(std::string& error) {
  const std::string backup = path_ + ".bak";
  const std::string backupTmp = backup + ".tmp";
  announceFileStep("remove", backupTmp);
  ::unlink(backupTmp.c_str());
  announceFileStep("link", backupTmp);
  if (::link(path_.c_str(), backupTmp.c_str()) != 0) {
    if (errno == ENOENT) return true;  // no current file yet: the backup stays as it is
    ReadResult current = readWhole(path_);
    if (current.status == ReadStatus::Missing) return true;
    if (current.status == ReadStatus::Failed) {
      error = "cannot back up " + path_ + ": " + current.error;
      return false;
    }
    if (!writeSynced(backupTmp, current.bytes, error)) {
      ::unlink(backupTmp.c_str());
      return false;
    }
  }
  announceFileStep("rename", backup);
  if (::rename(backupTmp.c_str(), backup.c_str()) != 0) {
    const int err = errno;
    error = "cannot rename " + backupTmp + " to " + backup + ": " + errnoText(err);
    ::unlink(backupTmp.c_str());
    return false;
  }
  // rename() does nothing when both names are already links to the same file
  // (a crash right after an earlier backup step); drop the spare name.
  announceFileStep("remove", backupTmp);
  ::unlink(backupTmp.c_str());
  return true;
}

// The write sequence, and why it never leaves a moment without a good copy:
//   1. write <path>.tmp in full and fsync it; <path> is untouched meanwhile.
//   2. refresh <path>.bak from <path> (see refreshBackup); <path> stays in place.
//   3. rename <path>.tmp over <path>: atomic, so <path> is old or new, never torn.
//   4. fsync the folder so the renames survive a power cut.
// Renaming <path> to <path>.bak instead of linking would leave an instant with
// no <path> at all; here <path> exists throughout once it was first written.
bool FilePreferenceStore::save() {
  if (!saveBlocked_.empty()) return fail(saveBlocked_);
  try {
    const std::string dir = directoryOf(path_);
    const std::string tmp = path_ + ".tmp";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return fail(path_ + ": cannot create folder " + dir + ": " + ec.message());

    std::string error;
    if (!writeSynced(tmp, encode(values()), error) || !refreshBackup(error)) {
      ::unlink(tmp.c_str());
      return fail(path_ + ": " + error);
    }
    announceFileStep("rename", path_);
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
      const int err = errno;
      error = "cannot rename " + tmp + " to " + path_ + ": " + errnoText(err);
      ::unlink(tmp.c_str());
      return fail(path_ + ": " + error);
    }
    if (!syncDirectory(dir, error)) return fail(path_ + ": " + error);
  } catch (const std::exception& e) {
    return fail(path_ + ": save stopped: " + e.what());
  }
  lastError_.clear();
  return true;
}

bool FilePreferenceStore::fail(std::string error) {
  lastError_ = std::move(error);
  return false;
}

}  // namespace qp
