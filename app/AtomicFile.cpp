/*
 * Reads a whole file into memory, replaces one through a temporary file beside it, and moves a
 * damaged one out of the way. Each function reports failure through its return value and puts the
 * reason in `error`.
 */
#include "app/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "engine/prefs/StoreFiles.h"

namespace qp::app {

namespace {

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

}  // namespace

ReadOutcome readFile(const std::string& path, std::string& bytes, std::string& error) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    error = "cannot open " + path + ": " + errnoText(err);
    // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist either.
    // `error` is filled for Missing too, for callers that require the file.
    return err == ENOENT || err == ENOTDIR ? ReadOutcome::Missing : ReadOutcome::Failed;
  }
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      // End of file. An EINTR failure matches no branch here, so the loop repeats the read.
      break;
    } else if (errno != EINTR) {
      error = "cannot read " + path + ": " + errnoText(errno);
      ::close(fd);
      return ReadOutcome::Failed;
    }
  }
  ::close(fd);
  return ReadOutcome::Read;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  if (dir.empty()) dir = ".";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot make the folder " + dir + ": " + ec.message();
    return false;
  }
  // The preference store's own steps: a synced temporary file renamed over the old one.
  const std::string tmp = path + ".tmp";
  std::string ignored;
  // The rename runs only after the write succeeded. The clean-up reports into `ignored`, so
  // `error` keeps the first failure.
  if (!writeSynced(tmp, bytes, error) || !renameFile(tmp, path, false, error)) {
    removeFile(tmp, ignored);
    return false;
  }
  // The rename is done by now, so false here can come with the new text already in place.
  return syncDirectory(dir, error);
}

bool setFileAside(const std::string& path, std::string& movedTo, std::string& error) {
  if (setAside(path, "damaged", movedTo, error)) return true;
  error = "cannot set " + path + " aside: " + error;
  return false;
}

}  // namespace qp::app
