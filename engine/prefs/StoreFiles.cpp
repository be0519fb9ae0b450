/*
 * Carries out the preference store's disk work: reading within limits, writing fresh files,
 * renaming, flushing folders and setting copies aside under dated names. For a save to last,
 * writeSynced must come first, then the renames, then syncDirectory, because flushing a file
 * covers its contents and not its name in the folder. setAside and setAsideCopies share one name
 * pattern, built from timestampNow and read back by parseStamp, so a change to one must be made in
 * all. No state is kept between calls; a failure comes back as false or a status, with a text for
 * the report.
 */
#include "engine/prefs/StoreFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <tuple>

#include "engine/prefs/FileSteps.h"

namespace qp {
namespace {

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  // Reached only through writeSynced, which uses lstat; stat in readStoreFile follows links.
  if (S_ISLNK(mode)) return "a symbolic link";
  return "of an unknown kind";
}

std::string notRegular(mode_t mode) { return "not a regular file (" + kindOf(mode) + ")"; }

std::string tooLarge(std::uintmax_t size) {
  return "larger than " + std::to_string(kLargestStoreFile / (1024 * 1024)) + " MB (" +
         std::to_string(size) + " bytes), which no preferences file reaches";
}

// Local time to the second, in 15 characters; parseStamp and nextCounter rely on that length.
std::string timestampNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// "20261224-213000" or "20261224-213000-7" after "<label>-": the time and the counter.
bool parseStamp(const std::string& text, std::string& stamp, int& counter) {
  auto digits = [&](size_t from, size_t count) {
    return text.size() >= from + count &&
           std::all_of(text.begin() + from, text.begin() + from + count, [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(0, 8) || text.size() < 15 || text[8] != '-' || !digits(9, 6)) return false;
  stamp = text.substr(0, 15);
  // A name without a counter counts as 1, because setAside adds a number only from 2 on.
  counter = 1;
  if (text.size() == 15) return true;
  if (text[15] != '-' || text.size() > 20 || !digits(16, text.size() - 16)) return false;
  counter = std::stoi(text.substr(16));
  return true;
}

}  // namespace

// A bare "prefs.json" has no parent, and an empty name could not be opened as a folder, hence ".".
std::string directoryOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

StoreFileRead readStoreFile(const std::string& path) {
  StoreFileRead result;
  announceFileStep("read", path);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    const int err = errno;
    // ENOTDIR: some folder on the way is a file, so this file cannot exist either.
    result.status = err == ENOENT || err == ENOTDIR ? StoreFileRead::Status::Missing : StoreFileRead::Status::Failed;
    result.error = "cannot look at it: " + errnoText(err);
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.status = StoreFileRead::Status::NotRegular;
    result.error = notRegular(st.st_mode);
    return result;
  }
  // 16777216 bytes still pass; one more is refused before the file is opened.
  if (static_cast<std::uintmax_t>(st.st_size) > kLargestStoreFile) {
    result.status = StoreFileRead::Status::TooLarge;
    result.error = tooLarge(static_cast<std::uintmax_t>(st.st_size));
    return result;
  }
  // O_NONBLOCK: should a FIFO take the file's place between the look and the open, the open
  // does not wait for a writer; the second look below then refuses it.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    // The status keeps its default, Failed, so a file that exists but cannot be opened is not
    // taken for a missing one.
    result.error = "cannot open: " + errnoText(err);
    return result;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result.status = StoreFileRead::Status::NotRegular;
    result.error = notRegular(st.st_mode);
    ::close(fd);
    return result;
  }
  // Taken from the open descriptor, so they name the file that is really read, even if the path
  // changes meanwhile.
  result.device = st.st_dev;
  result.inode = st.st_ino;
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      result.bytes.append(buffer, static_cast<size_t>(n));
      // Checked after each block, so at most one 16384-byte buffer is taken in beyond the limit.
      if (result.bytes.size() > kLargestStoreFile) {  // it grew while we read
        result.status = StoreFileRead::Status::TooLarge;
        result.error = tooLarge(result.bytes.size());
        result.bytes.clear();
        break;
      }
    } else if (n == 0) {
      result.status = StoreFileRead::Status::Ok;
      break;
    } else if (const int err = errno; err != EINTR) {
      // EINTR does not come here and reads again; any other error leaves the status Failed, and
      // bytes may hold only the start of the file.
      result.error = "cannot read: " + errnoText(err);
      break;
    }
  }
  ::close(fd);
  return result;
}

bool writeSynced(const std::string& path, const std::string& bytes, std::string& error) {
  struct stat st;
  // lstat looks at the name itself, so a link is seen as a link and refused. If lstat fails, the
  // create below succeeds or reports why not.
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      error = path + " is " + notRegular(st.st_mode) + "; it is left alone, so nothing can be saved";
      return false;
    }
    if (!removeFile(path, error)) return false;
  }
  announceFileStep("create", path);
  // O_EXCL: whatever appears at this name meanwhile is never written through.
  int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int err = errno;
    error = "cannot create " + path + ": " + errnoText(err);
    return false;
  }
  auto failWith = [&](const std::string& what) {
    // Read before close and unlink, which may overwrite errno.
    const int err = errno;
    error = "cannot " + what + " " + path + ": " + errnoText(err);
    ::close(fd);
    ::unlink(path.c_str());  // our own unfinished file: it holds nothing of the store yet
    return false;
  };
  announceFileStep("write", path);
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked: of 10000 it may take 4096, and the next turn starts
    // there with 5904 left.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failWith("write");
    }
    done += static_cast<size_t>(n);
  }
  announceFileStep("flush", path);
  if (::fsync(fd) != 0) return failWith("flush");
  // Not through failWith: on Linux the descriptor is released even when close fails, so closing it
  // again could hit one opened since.
  if (::close(fd) != 0) {
    const int err = errno;
    error = "cannot close " + path + ": " + errnoText(err);
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

bool renameFile(const std::string& from, const std::string& to, bool missingIsFine, std::string& error) {
  announceFileStep("rename", from + " -> " + to);
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  const int err = errno;
  if (err == ENOENT && missingIsFine) return true;
  error = "cannot rename " + from + " to " + to + ": " + errnoText(err);
  return false;
}

bool removeFile(const std::string& path, std::string& error) {
  announceFileStep("remove", path);
  // A file already gone is what the caller wanted, so ENOENT is success.
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  error = "cannot remove " + path + ": " + errnoText(errno);
  return false;
}

// Some filesystems refuse fsync on a folder (EINVAL); they have nothing better to offer, so
// that is not a failure.
bool syncDirectory(const std::string& dir, std::string& error) {
  announceFileStep("flush folder", dir);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    error = "cannot open folder " + dir + ": " + errnoText(err);
    return false;
  }
  const int err = ::fsync(fd) == 0 ? 0 : errno;
  const bool ok = err == 0 || err == EINVAL;
  if (!ok) error = "cannot flush folder " + dir + ": " + errnoText(err);
  ::close(fd);
  return ok;
}

namespace {

// The counter of the next copy set aside under `base` this second: one past the highest there,
// so that it sorts as the newest even after older ones of this second were removed.
int nextCounter(const std::string& base) {
  namespace fs = std::filesystem;
  const std::string name = fs::path(base).filename().string();
  int highest = 0;
  // A folder that cannot be listed ends the loop early with the highest seen so far, or 0;
  // setAside then still moves past taken names.
  std::error_code ec;
  for (auto it = fs::directory_iterator(directoryOf(base), ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    std::string stamp;
    int counter = 0;
    // The name ends in the 15-character stamp: for "prefs.json.damaged-20261224-213000" (34
    // characters) stampAt is 19. If that name and its -3 exist, the result is 4.
    const size_t stampAt = name.size() - 15;
    if (entry.rfind(name.substr(0, stampAt), 0) == 0 && parseStamp(entry.substr(stampAt), stamp, counter) &&
        stamp == name.substr(stampAt)) {
      highest = std::max(highest, counter);
    }
  }
  return highest + 1;
}

}  // namespace

bool setAside(const std::string& file, const std::string& label, std::string& newName, std::string& error) {
  const std::string base = file + "." + label + "-" + timestampNow();
  for (int n = nextCounter(base); n < 1000; ++n) {
    const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    announceFileStep("set aside", file + " -> " + candidate);
    // The kernel checks and renames in one step, so a name taken since nextCounter looked gives
    // EEXIST and the next number is tried.
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
      newName = candidate;
      return true;
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) {
      error = errnoText(errno);
      return false;
    }
    // The filesystem cannot rename without replacing: check that the name is free first.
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

std::vector<std::string> setAsideCopies(const std::string& path, const std::string& label) {
  namespace fs = std::filesystem;
  const std::string name = fs::path(path).filename().string();
  std::vector<std::tuple<std::string, int, std::string>> found;  // time, counter, path
  std::error_code ec;
  for (auto it = fs::directory_iterator(directoryOf(path), ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    // Each file of the store can have been set aside under its own name, for example
    // prefs.json.bak.damaged-20261224-213000.
    for (const char* owner : {"", ".bak", ".tmp", ".bak.tmp"}) {
      const std::string prefix = name + owner + "." + label + "-";
      std::string stamp;
      int counter = 0;
      struct stat st;
      // lstat and the type check leave out folders and links that happen to have a matching name.
      if (entry.rfind(prefix, 0) == 0 && parseStamp(entry.substr(prefix.size()), stamp, counter) &&
          ::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        found.emplace_back(stamp, counter, it->path().string());
      }
    }
  }
  // Fixed-width stamps compare as text in time order, and counters compare as numbers, so -10 is
  // newer than -9.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a > b; });
  std::vector<std::string> paths;
  for (auto& entry : found) paths.push_back(std::get<2>(entry));
  return paths;
}

}  // namespace qp
