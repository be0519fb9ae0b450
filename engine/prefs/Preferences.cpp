/*
 * Hands out the installed store, or a built-in memory store while none is set; the pointer is
 * borrowed, never deleted.
 */
#include "engine/prefs/Preferences.h"

namespace qp {

namespace {
PreferenceStore* g_store = nullptr;
MemoryPreferenceStore& memoryStore() {
  static MemoryPreferenceStore store;
  return store;
}
}  // namespace

PreferenceStore& preferences() { return g_store ? *g_store : memoryStore(); }

void setPreferences(PreferenceStore* store) {
  g_store = store;
  if (!store) memoryStore().deleteAll();
}

}  // namespace qp
