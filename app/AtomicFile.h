#pragma once
// Small files of the front end (the desktop settings) written with the preference store's own
// file steps (engine/prefs/StoreFiles): the whole text into <file>.tmp, fsynced, renamed over
// <file>, the folder fsynced, so the file is always the old text or the new one, never a torn
// mix. A damaged file is moved aside to <file>.damaged-<time>, never overwritten, so nothing the
// player had is lost.
#include <string>

namespace qp::app {

enum class ReadOutcome { Read, Missing, Failed };

// The whole file into `bytes`; `error` says why when it fails.
ReadOutcome readFile(const std::string& path, std::string& bytes, std::string& error);

// Writes `bytes` as the new content of `path`, making its folder when it is not there.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

// Renames `path` to <path>.damaged-<YYYYmmdd-HHMMSS>[-N], never replacing a file; the new name
// goes to `movedTo`.
bool setFileAside(const std::string& path, std::string& movedTo, std::string& error);

}  // namespace qp::app
