/*
 * Implements the settings map in memory, with every read and write going through one sorted map.
 * Reads copy the value out or fall back to the caller's default; writes replace whatever the key
 * held, and nothing here touches a disk.
 */
#include "engine/prefs/PreferenceStore.h"

namespace qp {

bool MemoryPreferenceStore::hasKey(const std::string& key) const {
  return values_.find(key) != values_.end();
}

int MemoryPreferenceStore::getInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // get_if gives null when the variant holds a string, so the wrong kind ends in the default
  // instead of an exception.
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : defaultValue;
}

std::string MemoryPreferenceStore::getString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : defaultValue;
}

void MemoryPreferenceStore::setInt(const std::string& key, int value) {
  values_.insert_or_assign(key, Value(value));
}

void MemoryPreferenceStore::setString(const std::string& key, const std::string& value) {
  values_.insert_or_assign(key, Value(value));
}

void MemoryPreferenceStore::deleteKey(const std::string& key) {
  // Erasing a key that is not there does nothing.
  values_.erase(key);
}

void MemoryPreferenceStore::deleteAll() {
  values_.clear();
}

bool MemoryPreferenceStore::save() {
  return true;
}

std::vector<std::string> MemoryPreferenceStore::keys() const {
  std::vector<std::string> result;
  result.reserve(values_.size());
  for (const auto& entry : values_) result.push_back(entry.first);
  return result;
}

}  // namespace qp
