#pragma once
// The process's preference store, as the game reads it. The front end (or the scenario runner)
// installs the file store of the user's data folder; until then, and in tests, a memory store.
#include "engine/prefs/PreferenceStore.h"

namespace qp {

PreferenceStore& preferences();
// null: back to the process's own memory store (emptied).
void setPreferences(PreferenceStore* store);

}  // namespace qp
