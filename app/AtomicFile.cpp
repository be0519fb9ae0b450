#include "app/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace qp::app {

namespace {

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

bool writeSynced(const std::string& path, const std::string& bytes, std::string& error) {
  ::unlink(path.c_str());  // a leftover of an interrupted write
  const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + path + ": " + errnoText(errno);
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot write " + path + ": " + errnoText(errno);
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    error = "cannot flush " + path + ": " + errnoText(errno);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    error = "cannot close " + path + ": " + errnoText(errno);
    return false;
  }
  return true;
}

// Some filesystems refuse fsync on a folder (EINVAL); they offer nothing better.
bool syncFolder(const std::string& dir, std::string& error) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open the folder " + dir + ": " + errnoText(errno);
    return false;
  }
  const int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  if (err != 0 && err != EINVAL) {
    error = "cannot flush the folder " + dir + ": " + errnoText(err);
    return false;
  }
  return true;
}

}  // namespace

ReadOutcome readFile(const std::string& path, std::string& bytes, std::string& error) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    error = "cannot open " + path + ": " + errnoText(err);
    return err == ENOENT || err == ENOTDIR ? ReadOutcome::Missing : ReadOutcome::Failed;
  }
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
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
  const std::string tmp = path + ".tmp";
  if (!writeSynced(tmp, bytes, error)) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "cannot rename " + tmp + " to " + path + ": " + errnoText(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  return syncFolder(dir, error);
}

bool setFileAside(const std::string& path, std::string& movedTo, std::string& error) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".damaged-" + stamp;
  for (int n = 1; n < 1000; ++n) {
    const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    // link() fails with EEXIST rather than replace a file set aside before.
    if (::link(path.c_str(), candidate.c_str()) == 0) {
      if (::unlink(path.c_str()) != 0) {
        error = "cannot remove " + path + " after linking it to " + candidate + ": " + errnoText(errno);
        return false;
      }
      movedTo = candidate;
      return true;
    }
    if (errno == EEXIST) continue;
    // No hard links on this filesystem: rename, once the name is known to be free.
    struct stat st;
    if (::lstat(candidate.c_str(), &st) == 0) continue;
    if (::rename(path.c_str(), candidate.c_str()) == 0) {
      movedTo = candidate;
      return true;
    }
    error = "cannot rename " + path + " to " + candidate + ": " + errnoText(errno);
    return false;
  }
  error = "too many files set aside as " + base;
  return false;
}

}  // namespace qp::app
