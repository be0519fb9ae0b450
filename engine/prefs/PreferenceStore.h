#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace qp {

// Small key/value settings the game keeps between runs (volume, last level, ...).
// A key holds either an int or a string; setting one kind replaces the other.
// Reading a key as the other kind gives the caller's default: getInt on a string
// key and getString on an int key return defaultValue (no conversion happens).
// Stores are not thread-safe; the game touches them from its main thread only.
class PreferenceStore {
public:
  virtual ~PreferenceStore() = default;
  virtual bool hasKey(const std::string& key) const = 0;
  virtual int getInt(const std::string& key, int defaultValue = 0) const = 0;
  virtual std::string getString(const std::string& key, const std::string& defaultValue = "") const = 0;
  virtual void setInt(const std::string& key, int value) = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;
  virtual void deleteKey(const std::string& key) = 0;
  virtual void deleteAll() = 0;
  virtual bool save() = 0;               // writes pending changes; true on success
  virtual std::vector<std::string> keys() const = 0;  // sorted, for the `prefs` support tool
};

// Keeps values in memory only. Used by tests, and as the value map behind
// FilePreferenceStore so both stores share one implementation of the rules above.
class MemoryPreferenceStore : public PreferenceStore {
public:
  using Value = std::variant<int, std::string>;
  // Ordered by bytes, so keys() comes out sorted (UTF-8 sorts by code point).
  using Values = std::map<std::string, Value, std::less<>>;

  bool hasKey(const std::string& key) const override;
  int getInt(const std::string& key, int defaultValue = 0) const override;
  std::string getString(const std::string& key, const std::string& defaultValue = "") const override;
  void setInt(const std::string& key, int value) override;
  void setString(const std::string& key, const std::string& value) override;
  void deleteKey(const std::string& key) override;
  void deleteAll() override;
  bool save() override;  // nothing to write: always true
  std::vector<std::string> keys() const override;

  const Values& values() const { return values_; }

protected:
  void replaceValues(Values values) { values_ = std::move(values); }

private:
  Values values_;
};

}  // namespace qp
