#pragma once
// The file operations of the preference store, each announced as a step (FileSteps.h) just
// before it touches the disk. Nothing here throws; failures come back as text naming the file.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qp {

// No store the game writes comes near this; anything larger is not read at all.
constexpr std::uintmax_t kLargestStoreFile = 16u * 1024 * 1024;

struct StoreFileRead {
  enum class Status { Ok, Missing, NotRegular, TooLarge, Failed } status = Status::Failed;
  std::string bytes;
  std::string error;  // why it was not read, e.g. "not a regular file (a FIFO)"
  dev_t device = 0;   // which file it was, to tell two names of one file apart
  ino_t inode = 0;
};

// Reads a whole regular file (a link to one is followed) of at most kLargestStoreFile bytes.
// Anything else (a FIFO, a device, a folder) is looked at but never opened, so it cannot
// block the start or be read without end.
StoreFileRead readStoreFile(const std::string& path);

// Writes a new file at `path` and flushes it to disk. An old regular file of that name is
// removed first, so nothing is ever written into a file that another name may share; anything
// else there (a folder, a FIFO, a link) is left alone and the write fails.
bool writeSynced(const std::string& path, const std::string& bytes, std::string& error);

// rename(2), announced. `missingIsFine`: a `from` that does not exist is not an error.
bool renameFile(const std::string& from, const std::string& to, bool missingIsFine, std::string& error);
bool removeFile(const std::string& path, std::string& error);

// Makes the renames inside `dir` durable.
bool syncDirectory(const std::string& dir, std::string& error);

// Renames `file` to <file>.<label>-YYYYMMDD-HHMMSS[-N], never replacing an existing file.
bool setAside(const std::string& file, const std::string& label, std::string& newName, std::string& error);

// The copies set aside with `label` for the store at `path` (of the main file, the backup or a
// temporary file), newest first.
std::vector<std::string> setAsideCopies(const std::string& path, const std::string& label);

std::string directoryOf(const std::string& path);

}  // namespace qp
