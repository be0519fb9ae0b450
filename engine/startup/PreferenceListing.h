#pragma once
// The `prefs` support tool: prints what the preference store of a data folder holds, for
// looking into a damaged or puzzling save. It never changes the player's files.
#include <iosfwd>
#include <string>

#include "engine/prefs/PreferenceStore.h"

namespace qp {

// One line of the listing: `key = 5` or `key = "text"` (strings JSON-quoted). A key that is
// empty or holds spaces, '=', quotes or control characters is JSON-quoted too, so that every
// line reads back unambiguously.
std::string preferenceLine(const std::string& key, const MemoryPreferenceStore::Value& value);

// Prints every key of <dataDir>/prefs.json in sorted order, one line each, to `out`; what is
// wrong with the files goes to `err`. The store loads a copy of the files in a scratch folder:
// opening the real ones would repair them (a damaged file is moved aside, a backup is written
// back into place), and a support tool must leave the evidence as it found it.
int listPreferencesCommand(const std::string& dataDir, std::ostream& out, std::ostream& err);

}  // namespace qp
