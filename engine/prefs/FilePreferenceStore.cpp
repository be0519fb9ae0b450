#include "engine/prefs/FilePreferenceStore.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "engine/prefs/StoreFiles.h"
#include "engine/prefs/StoreFormat.h"

namespace qp {
namespace {

// The names a copy of the store can have, in the order that breaks a tie between two copies
// of one generation.
enum class Place { Main, Temporary, Backup, BackupTemporary };

struct Candidate {
  Place place;
  std::string file;
  StoreFileRead read;
  DecodedStore decoded;
  std::string report;  // what problems() says of this file, if anything

  bool whole() const { return read.status == StoreFileRead::Status::Ok && decoded.problem.empty(); }
  bool damaged() const { return read.status == StoreFileRead::Status::Ok && !decoded.problem.empty(); }
  bool unreadable() const {
    return read.status != StoreFileRead::Status::Ok && read.status != StoreFileRead::Status::Missing;
  }
  bool present() const { return read.status != StoreFileRead::Status::Missing; }
  void forget() {
    read = {};
    read.status = StoreFileRead::Status::Missing;
    decoded = {};
  }
};

bool newer(const Candidate& a, const Candidate& b) {
  if (a.decoded.generation != b.decoded.generation) return a.decoded.generation > b.decoded.generation;
  return a.place < b.place;
}

}  // namespace

FilePreferenceStore::FilePreferenceStore(std::string path) : path_(std::move(path)) {
  try {
    load();
  } catch (const std::exception& e) {
    const std::string report = path_ + ": loading stopped: " + e.what() +
                               "; the files are left as they are, and nothing is saved this run so that they are "
                               "not written over";
    problems_.push_back(report);
    blockSaving(report);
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

// Reads every copy, takes the newest whole one and brings the folder back to a main file and
// a backup. Each step on disk leaves a state from which the next start does the same again,
// so a stop anywhere in here loses nothing either.
void FilePreferenceStore::load() {
  Candidate copies[] = {{Place::Main, path_, {}, {}, {}},
                        {Place::Temporary, path_ + ".tmp", {}, {}, {}},
                        {Place::Backup, path_ + ".bak", {}, {}, {}},
                        {Place::BackupTemporary, path_ + ".bak.tmp", {}, {}, {}}};
  Candidate& main = copies[0];
  Candidate& temporary = copies[1];
  Candidate& backup = copies[2];
  Candidate& backupTemporary = copies[3];
  for (Candidate& copy : copies) {
    copy.read = readStoreFile(copy.file);
    if (copy.read.status == StoreFileRead::Status::Ok) copy.decoded = decodeStore(copy.read.bytes);
  }
  bool saveNow = false;
  std::string error;

  // An earlier version of the store, stopped between the renames of a save, left the backup as
  // a second name of the main file; one damaged write would then have destroyed both.
  if (main.read.status == StoreFileRead::Status::Ok && backup.read.status == StoreFileRead::Status::Ok &&
      main.read.device == backup.read.device && main.read.inode == backup.read.inode) {
    if (removeFile(backup.file, error)) {
      problems_.push_back(backup.file + ": was a second name of " + main.file +
                          " (left by an interrupted save); that name is removed" +
                          (main.whole() ? " and a backup of its own is made" : ""));
      backup.forget();
      saveNow = main.whole();
    } else {
      problems_.push_back(backup.file + ": is a second name of " + main.file + "; " + error);
    }
  }

  // What cannot be read is left exactly as it is. A save would replace the main file, the
  // backup and a regular temporary file, so while one of them is unreadable nothing is saved.
  for (Candidate& copy : copies) {
    if (!copy.unreadable()) continue;
    const bool saveReplacesIt =
        copy.place == Place::Main || copy.place == Place::Backup ||
        (copy.place == Place::Temporary && copy.read.status != StoreFileRead::Status::NotRegular);
    copy.report = copy.file + ": " + copy.read.error + "; left alone";
    if (saveReplacesIt) {
      copy.report += ", and nothing is saved this run so that it is not written over";
      blockSaving(copy.report);
    }
  }

  Candidate* winner = nullptr;
  for (Candidate& copy : copies) {
    if (!copy.whole()) continue;
    generation_ = std::max(generation_, copy.decoded.generation);
    if (!winner || newer(copy, *winner)) winner = &copy;
  }
  if (winner) replaceValues(winner->decoded.values);

  bool setAsideAs[2] = {false, false};  // something set aside as damaged, as an older copy
  for (Candidate& copy : copies) {
    if (!copy.damaged()) continue;
    std::string newName;
    if (setAside(copy.file, "damaged", newName, error)) {
      copy.report = copy.file + ": " + copy.decoded.problem + "; set aside as " + newName;
      setAsideAs[0] = true;
    } else {
      copy.report = copy.file + ": " + copy.decoded.problem + "; could not set it aside (" + error + ")";
      blockSaving(copy.report + ", so nothing is saved to keep it from being overwritten");
    }
  }

  // The newest whole copy besides the winner becomes (or stays) the backup. Any other whole
  // copy is removed when its bytes are kept under one of those two names, and set aside
  // otherwise: no version found on disk is lost. When the backup is what is loaded, a new main
  // file is saved from it, and it is the only whole copy that stays where it is.
  const bool restoring = winner && (winner->place == Place::Backup || winner->place == Place::BackupTemporary);
  Candidate* runnerUp = nullptr;
  for (Candidate& copy : copies) {
    const bool another = copy.whole() && &copy != winner && copy.read.bytes != winner->read.bytes;
    if (!restoring && another && (!runnerUp || newer(copy, *runnerUp))) runnerUp = &copy;
  }
  for (Candidate& copy : copies) {
    if (!copy.whole() || &copy == winner || &copy == runnerUp) continue;
    const bool keptElsewhere =
        copy.read.bytes == winner->read.bytes || (runnerUp && copy.read.bytes == runnerUp->read.bytes);
    const std::string older = copy.file + ": an older whole copy than " + winner->file +
                              (runnerUp ? " and " + runnerUp->file : std::string());
    std::string newName;
    if (keptElsewhere) {
      if (!removeFile(copy.file, error)) copy.report = copy.file + ": a duplicate of a copy kept; " + error;
    } else if (setAside(copy.file, "superseded", newName, error)) {
      copy.report = older + "; set aside as " + newName;
      setAsideAs[1] = true;
    } else {
      copy.report = older + "; could not set it aside (" + error + ")";
      blockSaving(copy.report);
    }
  }

  // Put the winner at the main file's name and the runner-up at the backup's. Each rename is
  // a state the next start reads the same way.
  if (winner && saveBlocked_.empty()) {
    bool moved = true;
    if (runnerUp && (runnerUp->place == Place::Temporary || runnerUp->place == Place::BackupTemporary)) {
      moved = renameFile(runnerUp->file, backup.file, false, error);
      if (moved) runnerUp->report = runnerUp->file + ": an older whole copy than " + winner->file + "; kept as the backup";
    }
    if (winner == &temporary) {
      moved = moved && (runnerUp != &main || renameFile(main.file, backup.file, false, error)) &&
              renameFile(temporary.file, main.file, false, error);
    } else if (winner == &backupTemporary) {
      moved = moved && renameFile(backupTemporary.file, backup.file, false, error);
    }
    moved = moved && syncDirectory(directoryOf(path_), error);
    if (!moved) problems_.push_back(path_ + ": could not put the copies back in place (" + error + ")");
  }
  if (winner == &temporary) {
    temporary.report = temporary.file + ": a whole save (generation " + std::to_string(temporary.decoded.generation) +
                       ") that was stopped before it took the place of " + main.file + "; loaded it" +
                       (saveBlocked_.empty() ? " and finished that save" : "");
  } else if (restoring) {
    loadedFromBackup_ = true;
    if (main.report.empty()) main.report = main.file + ": missing";
    main.report += winner == &backup ? "; loaded the backup " + backup.file
                                     : "; loaded " + backupTemporary.file + ", a backup left by an interrupted save";
    saveNow = true;  // put a good main file back so the next start is clean
  }
  for (const Candidate& copy : copies) {
    if (!copy.report.empty()) problems_.push_back(copy.report);
  }
  if (!winner && std::any_of(std::begin(copies), std::end(copies), [](const Candidate& c) { return c.present(); })) {
    problems_.push_back(main.file + ": no whole copy to load; starting from defaults");
  }

  // The copies set aside are bounded, the damaged and the older whole ones each on their own.
  for (int kind = 0; kind < 2; ++kind) {
    if (!setAsideAs[kind]) continue;
    const std::vector<std::string> kept = setAsideCopies(path_, kind == 0 ? "damaged" : "superseded");
    for (size_t i = kSetAsideKept; i < kept.size(); ++i) {
      if (removeFile(kept[i], error)) {
        problems_.push_back(path_ + ": removed the oldest copy set aside, " + kept[i] + " (the newest " +
                            std::to_string(kSetAsideKept) + " are kept)");
      } else {
        problems_.push_back(path_ + ": " + error);
      }
    }
  }
  if (saveNow && saveBlocked_.empty()) save();
}

// The write sequence, and why a stop at any point leaves a whole copy of the old or the new
// values under a name the next start reads:
//   1. write <path>.tmp in full and flush it; <path> and <path>.bak are untouched meanwhile.
//   2. rename <path> to <path>.bak: the previous version becomes the backup, a file of its own.
//   3. rename <path>.tmp to <path>.
//   4. flush the folder so the renames survive a power cut.
// Between 2 and 3 there is no <path>; the next start finds the whole <path>.tmp, newer by its
// generation, and finishes the save.
bool FilePreferenceStore::save() {
  if (!saveBlocked_.empty()) return fail(saveBlocked_);
  try {
    const std::string dir = directoryOf(path_);
    const std::string tmp = path_ + ".tmp";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return fail(path_ + ": cannot create folder " + dir + ": " + ec.message());

    ++generation_;  // never written twice, even when this save fails half way
    std::string error;
    if (!writeSynced(tmp, encodeStore(values(), generation_), error) ||
        !renameFile(path_, path_ + ".bak", true, error) || !renameFile(tmp, path_, false, error) ||
        !syncDirectory(dir, error)) {
      return fail(path_ + ": " + error);
    }
  } catch (const std::exception& e) {
    return fail(path_ + ": save stopped: " + e.what());
  }
  lastError_.clear();
  return true;
}

void FilePreferenceStore::blockSaving(const std::string& why) {
  if (saveBlocked_.empty()) saveBlocked_ = why;
}

bool FilePreferenceStore::fail(std::string error) {
  lastError_ = std::move(error);
  return false;
}

}  // namespace qp
