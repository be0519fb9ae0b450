#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/prefs/FilePreferenceStore.h"
#include "engine/prefs/PreferenceStore.h"

#define QP_PREFS_CRASH_CHILD_NO_MAIN
#include "tests/engine/prefs_crash_child.cpp"  // payloadFor(), shared with the child

extern char** environ;

namespace qp {
namespace {

namespace fs = std::filesystem;
using Expected = std::map<std::string, std::variant<int, std::string>>;

// ---- helpers ---------------------------------------------------------------

// A fresh folder per test, removed afterwards (permissions restored first).
class TempFolder {
public:
  TempFolder() {
    std::string base = testing::TempDir();
    if (base.empty() || base.back() != '/') base += '/';
    std::string pattern = base + "qp_prefs_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    root_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }

private:
  fs::path root_;
};

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// Files in `folder` whose name starts with `prefix`, by name.
std::vector<fs::path> filesStartingWith(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

testing::AssertionResult contains(const std::string& text, const std::string& part) {
  if (text.find(part) != std::string::npos) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\"" << text << "\" does not contain \"" << part << "\"";
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

bool canCreateFileIn(const fs::path& folder) {
  const fs::path probe = folder / "probe";
  int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

constexpr int kIntSentinel = -424242;
const std::string kStringSentinel = "<default>";

// Checks every observable: keys() order, hasKey, both getters (the other kind
// must give the default) and a key that was never set.
void expectState(const PreferenceStore& store, const Expected& expected) {
  std::vector<std::string> expectedKeys;
  for (const auto& entry : expected) expectedKeys.push_back(entry.first);
  EXPECT_EQ(store.keys(), expectedKeys);
  for (const auto& [key, value] : expected) {
    SCOPED_TRACE("key " + key);
    EXPECT_TRUE(store.hasKey(key));
    if (const int* number = std::get_if<int>(&value)) {
      EXPECT_EQ(store.getInt(key, kIntSentinel), *number);
      EXPECT_EQ(store.getString(key, kStringSentinel), kStringSentinel);
    } else {
      EXPECT_EQ(store.getString(key, kStringSentinel), std::get<std::string>(value));
      EXPECT_EQ(store.getInt(key, kIntSentinel), kIntSentinel);
    }
  }
  const std::string absent = "never set";
  EXPECT_FALSE(store.hasKey(absent));
  EXPECT_EQ(store.getInt(absent, kIntSentinel), kIntSentinel);
  EXPECT_EQ(store.getString(absent, kStringSentinel), kStringSentinel);
  EXPECT_EQ(store.getInt(absent), 0);
  EXPECT_EQ(store.getString(absent), "");
}

// ---- round trips, both stores ----------------------------------------------

struct Op {
  enum Kind { SetInt, SetString, Delete, DeleteAll } kind;
  std::string key;
  int number = 0;
  std::string text;
};
Op setI(std::string key, int value) { return {Op::SetInt, std::move(key), value, {}}; }
Op setS(std::string key, std::string value) { return {Op::SetString, std::move(key), 0, std::move(value)}; }
Op del(std::string key) { return {Op::Delete, std::move(key), 0, {}}; }
Op delAll() { return {Op::DeleteAll, {}, 0, {}}; }

void apply(PreferenceStore& store, const Op& op) {
  switch (op.kind) {
    case Op::SetInt: store.setInt(op.key, op.number); break;
    case Op::SetString: store.setString(op.key, op.text); break;
    case Op::Delete: store.deleteKey(op.key); break;
    case Op::DeleteAll: store.deleteAll(); break;
  }
}

struct RoundTripCase {
  const char* name;
  std::vector<Op> ops;
  Expected expected;
};

const std::vector<RoundTripCase>& roundTripCases() {
  using S = std::string;
  static const std::vector<RoundTripCase> cases = {
      {"int", {setI("volume", 7)}, {{"volume", 7}}},
      {"string", {setS("level", "attic")}, {{"level", S("attic")}}},
      {"int extremes and zero",
       {setI("min", INT_MIN), setI("max", INT_MAX), setI("zero", 0)},
       {{"min", INT_MIN}, {"max", INT_MAX}, {"zero", 0}}},
      {"empty string is a value, not a missing key", {setS("name", "")}, {{"name", S("")}}},
      {"numeric text stays text", {setS("n", "42")}, {{"n", S("42")}}},
      {"int overwrites int", {setI("a", 1), setI("a", 2)}, {{"a", 2}}},
      {"string replaces int", {setI("a", 1), setS("a", "x")}, {{"a", S("x")}}},
      {"int replaces string", {setS("a", "x"), setI("a", 3)}, {{"a", 3}}},
      {"delete one of several", {setI("a", 1), setS("b", "x"), setI("c", 2), del("b")}, {{"a", 1}, {"c", 2}}},
      {"deleting a missing key changes nothing", {setI("a", 1), del("zzz")}, {{"a", 1}}},
      {"deleteAll empties", {setI("a", 1), setS("b", "x"), delAll()}, {}},
      {"set after deleteAll", {setI("a", 1), delAll(), setS("c", "y")}, {{"c", S("y")}}},
      {"keys sorted by bytes",
       {setI("b", 1), setI("a", 2), setI("B", 3), setI("кот", 4), setI("", 5), setI("a0", 6)},
       {{"b", 1}, {"a", 2}, {"B", 3}, {"кот", 4}, {"", 5}, {"a0", 6}}},
  };
  return cases;
}

enum class StoreKind { Memory, File };
void PrintTo(StoreKind kind, std::ostream* out) { *out << (kind == StoreKind::Memory ? "Memory" : "File"); }

class RoundTrip : public testing::TestWithParam<StoreKind> {};

// The operations never call save(): the file store must write every mutation
// through by itself, which the reopened store proves.
TEST_P(RoundTrip, OperationsGiveExpectedState) {
  TempFolder folder;
  int index = 0;
  for (const auto& c : roundTripCases()) {
    SCOPED_TRACE(c.name);
    const std::string path = (folder.root() / std::to_string(index++) / "data" / "prefs.json").string();
    std::unique_ptr<PreferenceStore> store;
    if (GetParam() == StoreKind::Memory) {
      store = std::make_unique<MemoryPreferenceStore>();
    } else {
      store = std::make_unique<FilePreferenceStore>(path);
    }
    for (const auto& op : c.ops) apply(*store, op);
    expectState(*store, c.expected);

    if (GetParam() == StoreKind::File) {
      EXPECT_EQ(static_cast<FilePreferenceStore&>(*store).lastError(), "");
      FilePreferenceStore reopened(path);
      EXPECT_EQ(joined(reopened.problems()), "");
      expectState(reopened, c.expected);
    }
    EXPECT_TRUE(store->save());
  }
}

INSTANTIATE_TEST_SUITE_P(BothStores, RoundTrip, testing::Values(StoreKind::Memory, StoreKind::File),
                         [](const testing::TestParamInfo<StoreKind>& info) {
                           return testing::PrintToString(info.param);
                         });

// ---- file format and persistence -------------------------------------------

TEST(FilePreferenceStore, ArbitraryUtf8KeysAndStringsSurviveReopening) {
  TempFolder folder;
  const std::string path = (folder.root() / "prefs.json").string();
  const Expected values = {
      {"quote\"d", std::string("say \"meow\"")},
      {"new\nline", std::string("two\nlines\r\n")},
      {"кошка", std::string("Мурка 🐾")},
      {"back\\slash\ttab", std::string("\\\t")},
      {std::string("nul\0inside", 10), std::string("a\0b", 3)},
      {"", std::string("empty key")},
      {"lives", 9},
  };
  {
    FilePreferenceStore store(path);
    for (const auto& [key, value] : values) {
      if (const int* number = std::get_if<int>(&value)) {
        store.setInt(key, *number);
      } else {
        store.setString(key, std::get<std::string>(value));
      }
    }
    EXPECT_EQ(store.lastError(), "");
  }
  FilePreferenceStore reopened(path);
  EXPECT_EQ(joined(reopened.problems()), "");
  expectState(reopened, values);
}

// The `prefs` support tool and players editing by hand rely on this layout.
TEST(FilePreferenceStore, ReadsAndWritesTheDocumentedLayout) {
  TempFolder folder;
  const fs::path path = folder.root() / "prefs.json";
  writeBytes(path, R"({"format": 1, "values": {"volume": {"int": 5}, "name": {"string": "Кекс"}}})");
  FilePreferenceStore store(path.string());
  EXPECT_EQ(joined(store.problems()), "");
  expectState(store, {{"volume", 5}, {"name", std::string("Кекс")}});

  store.setInt("lives", -3);
  const auto doc = nlohmann::json::parse(readBytes(path));
  const nlohmann::json expected = {
      {"format", 1},
      {"values", {{"volume", {{"int", 5}}}, {"name", {{"string", "Кекс"}}}, {"lives", {{"int", -3}}}}}};
  EXPECT_EQ(doc, expected);
}

TEST(FilePreferenceStore, InvalidUtf8DoesNotBlockSaving) {
  TempFolder folder;
  const std::string path = (folder.root() / "prefs.json").string();
  {
    FilePreferenceStore store(path);
    store.setString("bad\xff", "value");
    store.setInt("good", 1);
    EXPECT_TRUE(store.save());
    EXPECT_EQ(store.lastError(), "");
  }
  FilePreferenceStore reopened(path);
  EXPECT_EQ(joined(reopened.problems()), "");
  expectState(reopened, {{"bad\xEF\xBF\xBD", std::string("value")}, {"good", 1}});
}

// ---- damaged files -----------------------------------------------------------

struct DamageCase {
  const char* name;
  std::string bytes;
  const char* reason;  // part of the problem text
};

const std::vector<DamageCase>& damageCases() {
  static const std::vector<DamageCase> cases = {
      {"garbage bytes", std::string("\x00\xff\xfe\x01garbage", 11), "not valid JSON"},
      {"truncated JSON", R"({"format": 1, "values": {"volume": {"in)", "not valid JSON at byte"},
      {"empty file", "", "empty file"},
      {"top level is an array", "[1, 2, 3]", "top level"},
      {"values missing", R"({"format": 1})", "\"values\""},
      {"newer format", R"({"format": 2, "values": {}})", "unsupported format 2"},
      {"int holds text", R"({"format": 1, "values": {"volume": {"int": "5"}}})", "\"volume\""},
      {"string holds a number", R"({"format": 1, "values": {"name": {"string": 5}}})", "\"name\""},
      {"int out of range", R"({"format": 1, "values": {"volume": {"int": 4294967296}}})", "range"},
      {"int not whole", R"({"format": 1, "values": {"volume": {"int": 1.5}}})", "range"},
      {"two kinds at once", R"({"format": 1, "values": {"a": {"int": 1, "string": "x"}}})", "\"a\""},
      {"unknown kind", R"({"format": 1, "values": {"a": {"float": 1.5}}})", "\"a\""},
  };
  return cases;
}

enum class BackupState { Good, Missing, Damaged };

const char* describe(BackupState state) {
  switch (state) {
    case BackupState::Good: return "good backup";
    case BackupState::Missing: return "no backup";
    case BackupState::Damaged: return "damaged backup";
  }
  return "";
}

// Every damaged file must end up set aside with its bytes intact, be reported
// by name, and the store must fall back to a good backup or else to defaults.
TEST(FilePreferenceStore, DamagedFileIsSetAsideReportedAndReplaced) {
  const std::string brokenBackup = "backup \x01 broken";
  for (const auto& c : damageCases()) {
    for (BackupState backupState : {BackupState::Good, BackupState::Missing, BackupState::Damaged}) {
      SCOPED_TRACE(std::string(c.name) + ", " + describe(backupState));
      TempFolder folder;
      const fs::path path = folder.root() / "prefs.json";
      const fs::path backup = folder.root() / "prefs.json.bak";
      {
        // Two saves: the backup then holds the first version, the file the second.
        FilePreferenceStore writer(path.string());
        writer.setInt("volume", 1);
        writer.setString("name", "old");
        writer.setInt("volume", 2);
        ASSERT_EQ(writer.lastError(), "");
      }
      ASSERT_TRUE(fs::exists(backup));
      if (backupState == BackupState::Missing) fs::remove(backup);
      if (backupState == BackupState::Damaged) writeBytes(backup, brokenBackup);
      writeBytes(path, c.bytes);

      FilePreferenceStore store(path.string());
      const std::string problems = joined(store.problems());
      EXPECT_TRUE(contains(problems, path.string() + ": "));
      EXPECT_TRUE(contains(problems, c.reason));

      const auto setAside = filesStartingWith(folder.root(), "prefs.json.damaged-");
      ASSERT_EQ(setAside.size(), 1u) << problems;
      EXPECT_EQ(readBytes(setAside[0]), c.bytes);
      EXPECT_TRUE(contains(problems, "set aside as " + setAside[0].string()));

      const auto backupsSetAside = filesStartingWith(folder.root(), "prefs.json.bak.damaged-");
      if (backupState == BackupState::Good) {
        EXPECT_TRUE(store.loadedFromBackup());
        EXPECT_TRUE(contains(problems, "loaded the backup " + backup.string()));
        expectState(store, {{"volume", 1}, {"name", std::string("old")}});
        EXPECT_TRUE(backupsSetAside.empty());
      } else {
        EXPECT_FALSE(store.loadedFromBackup());
        EXPECT_TRUE(contains(problems, "defaults"));
        expectState(store, {});
      }
      if (backupState == BackupState::Damaged) {
        ASSERT_EQ(backupsSetAside.size(), 1u) << problems;
        EXPECT_EQ(readBytes(backupsSetAside[0]), brokenBackup);
        EXPECT_TRUE(contains(problems, backup.string() + ": "));
      }

      // Later writes leave the set-aside files alone and start a clean history.
      store.setInt("lives", 9);
      EXPECT_EQ(store.lastError(), "");
      EXPECT_EQ(readBytes(setAside[0]), c.bytes);
      if (backupState == BackupState::Damaged) {
        EXPECT_EQ(readBytes(backupsSetAside[0]), brokenBackup);
      }
      FilePreferenceStore reopened(path.string());
      EXPECT_EQ(joined(reopened.problems()), "");
      EXPECT_EQ(reopened.getInt("lives"), 9);
    }
  }
}

TEST(FilePreferenceStore, RepeatedDamageNeverOverwritesAnEarlierSetAsideFile) {
  TempFolder folder;
  const fs::path path = folder.root() / "prefs.json";
  std::multiset<std::string> written;
  for (int i = 0; i < 3; ++i) {  // same second, so the names need a counter
    const std::string bytes = "broken #" + std::to_string(i);
    writeBytes(path, bytes);
    written.insert(bytes);
    FilePreferenceStore store(path.string());
    EXPECT_EQ(store.problems().size(), 1u);
  }
  std::multiset<std::string> kept;
  for (const auto& file : filesStartingWith(folder.root(), "prefs.json.damaged-")) kept.insert(readBytes(file));
  EXPECT_EQ(kept, written);
}

// A folder where the file should be cannot be read; it is moved aside whole.
TEST(FilePreferenceStore, UnreadableFileIsSetAside) {
  TempFolder folder;
  const fs::path path = folder.root() / "prefs.json";
  fs::create_directories(path);
  writeBytes(path / "note.txt", "keep me");

  FilePreferenceStore store(path.string());
  const std::string problems = joined(store.problems());
  EXPECT_TRUE(contains(problems, path.string() + ": cannot read"));
  const auto setAside = filesStartingWith(folder.root(), "prefs.json.damaged-");
  ASSERT_EQ(setAside.size(), 1u) << problems;
  EXPECT_EQ(readBytes(setAside[0] / "note.txt"), "keep me");

  store.setInt("volume", 4);
  EXPECT_EQ(store.lastError(), "");
  EXPECT_EQ(FilePreferenceStore(path.string()).getInt("volume"), 4);
}

// If a damaged file cannot be moved aside, writing would destroy it, so the
// store refuses to save even after the folder becomes writable again.
TEST(FilePreferenceStore, DamagedFileThatCannotBeSetAsideBlocksSaving) {
  TempFolder folder;
  const fs::path dir = folder.root() / "ro";
  const fs::path path = dir / "prefs.json";
  fs::create_directories(dir);
  writeBytes(path, "{broken");
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  if (canCreateFileIn(dir)) GTEST_SKIP() << "folder permissions do not stop this user (root?)";

  FilePreferenceStore store(path.string());
  EXPECT_TRUE(contains(joined(store.problems()), path.string() + ": not valid JSON at byte"));
  EXPECT_TRUE(contains(joined(store.problems()), "could not set it aside"));
  fs::permissions(dir, fs::perms::owner_all);
  store.setInt("volume", 3);
  EXPECT_FALSE(store.save());
  EXPECT_TRUE(contains(store.lastError(), "could not set it aside"));
  EXPECT_EQ(store.getInt("volume"), 3);
  EXPECT_EQ(readBytes(path), "{broken");
}

// ---- recovery from interrupted writes ---------------------------------------

TEST(FilePreferenceStore, MissingFileFallsBackToBackupAndRestoresIt) {
  TempFolder folder;
  const fs::path path = folder.root() / "prefs.json";
  {
    FilePreferenceStore writer(path.string());
    writer.setInt("volume", 1);
    writer.setInt("volume", 2);
  }
  fs::remove(path);

  FilePreferenceStore store(path.string());
  EXPECT_TRUE(store.loadedFromBackup());
  ASSERT_EQ(store.problems().size(), 1u);
  EXPECT_EQ(store.problems()[0], path.string() + ": missing; loaded the backup " + path.string() + ".bak");
  EXPECT_EQ(store.getInt("volume"), 1);

  FilePreferenceStore again(path.string());
  EXPECT_EQ(joined(again.problems()), "");
  EXPECT_FALSE(again.loadedFromBackup());
  EXPECT_EQ(again.getInt("volume"), 1);
}

TEST(FilePreferenceStore, LeftoverTemporaryFilesAreIgnoredAndRemoved) {
  TempFolder folder;
  const fs::path path = folder.root() / "prefs.json";
  FilePreferenceStore(path.string()).setInt("volume", 2);
  writeBytes(folder.root() / "prefs.json.tmp", R"({"format": 1, "values": {"volume": {"i)");
  writeBytes(folder.root() / "prefs.json.bak.tmp", "half a backup");

  FilePreferenceStore store(path.string());
  EXPECT_EQ(joined(store.problems()), "");
  EXPECT_EQ(store.getInt("volume"), 2);
  EXPECT_FALSE(fs::exists(folder.root() / "prefs.json.tmp"));
  EXPECT_FALSE(fs::exists(folder.root() / "prefs.json.bak.tmp"));
}

// ---- failing writes ------------------------------------------------------------

struct UnwritableCase {
  const char* id;
  const char* name;
  fs::path relativePath;
  bool earlierVersion;     // a good file exists before writing starts failing
  bool needsPermissions;   // blocked by folder permissions, which root ignores
  std::function<void(const fs::path& root)> block;
  std::function<void(const fs::path& root)> unblock;
};

void PrintTo(const UnwritableCase& c, std::ostream* out) { *out << c.name; }

const UnwritableCase kUnwritableCases[] = {
    {"FileInFolderPath", "a regular file stands where the data folder should be", "blocker/data/prefs.json",
     false, false, [](const fs::path& root) { writeBytes(root / "blocker", "not a folder"); },
     [](const fs::path& root) { fs::remove(root / "blocker"); }},
    {"FolderAtTemporaryName", "a folder takes the temporary file's name", "prefs.json", true, false,
     [](const fs::path& root) {
       fs::create_directories(root / "prefs.json.tmp");
       writeBytes(root / "prefs.json.tmp" / "x", "x");
     },
     [](const fs::path& root) { fs::remove_all(root / "prefs.json.tmp"); }},
    {"ReadOnlyFolder", "read-only data folder", "ro/prefs.json", true, true,
     [](const fs::path& root) { fs::permissions(root / "ro", fs::perms::owner_read | fs::perms::owner_exec); },
     [](const fs::path& root) { fs::permissions(root / "ro", fs::perms::owner_all); }},
};

class FailedWrites : public testing::TestWithParam<UnwritableCase> {};

TEST_P(FailedWrites, KeepValuesReportAndLeaveTheFileUndamaged) {
  const UnwritableCase& c = GetParam();
  TempFolder folder;
  const std::string path = (folder.root() / c.relativePath).string();
  if (c.earlierVersion) FilePreferenceStore(path).setInt("volume", 1);
  c.block(folder.root());
  if (c.needsPermissions && canCreateFileIn(fs::path(path).parent_path())) {
    GTEST_SKIP() << "folder permissions do not stop this user (root?)";
  }

  FilePreferenceStore store(path);
  EXPECT_EQ(joined(store.problems()), "");
  store.setInt("volume", 3);
  store.setString("name", "Whiskers");
  EXPECT_FALSE(store.save());
  EXPECT_TRUE(contains(store.lastError(), path));
  expectState(store, {{"volume", 3}, {"name", std::string("Whiskers")}});

  {  // What is on disk is still the earlier version, undamaged.
    FilePreferenceStore onDisk(path);
    EXPECT_EQ(joined(onDisk.problems()), "");
    EXPECT_EQ(onDisk.getInt("volume", -1), c.earlierVersion ? 1 : -1);
  }

  // Once writing works again, the next save writes what was kept in memory.
  c.unblock(folder.root());
  EXPECT_TRUE(store.save());
  EXPECT_EQ(store.lastError(), "");
  FilePreferenceStore reopened(path);
  EXPECT_EQ(joined(reopened.problems()), "");
  expectState(reopened, {{"volume", 3}, {"name", std::string("Whiskers")}});
}

INSTANTIATE_TEST_SUITE_P(Obstacles, FailedWrites, testing::ValuesIn(kUnwritableCases),
                         [](const testing::TestParamInfo<UnwritableCase>& info) { return info.param.id; });

// ---- crash safety ----------------------------------------------------------------

struct ChildRun {
  std::vector<int> reported;  // first the generation it loaded, then each one it saved
  std::string failure;        // empty when the child got going and died from our SIGKILL
};

// Reads from `fd` until `out` holds a newline, EOF, or `timeout` passes.
bool readLine(int fd, std::string& out, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (out.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd waiting = {fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return false;
    if (n > 0) out.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

void readToEnd(int fd, std::string& out) {
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n > 0) out.append(buffer, static_cast<size_t>(n));
    else if (errno != EINTR) break;
  }
}

// Starts prefs_crash_child on `path`, waits until it has loaded the store (so
// slow start-up, e.g. under sanitizers, does not eat the delay), lets it write
// for `delay`, kills it and collects what it reported.
ChildRun runAndKillChild(const std::string& path, std::chrono::microseconds delay) {
  ChildRun run;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {{}, "pipe2 failed"};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::string program = QP_PREFS_CRASH_CHILD;
  std::vector<char*> argv = {program.data(), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int spawnError = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawnError != 0) {
    ::close(fds[0]);
    return {{}, "cannot start " + program + ": " + std::strerror(spawnError)};
  }

  std::string output;
  const bool started = readLine(fds[0], output, std::chrono::seconds(5));
  if (started) std::this_thread::sleep_for(delay);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  readToEnd(fds[0], output);
  ::close(fds[0]);
  if (!started) {
    run.failure = "child did not report the generation it loaded";
  } else if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
    run.failure = "child ended by itself, status " + std::to_string(status);
  }
  // Each line is written whole; anything after the last newline cannot exist.
  std::istringstream lines(output.substr(0, output.rfind('\n') + 1));
  for (std::string line; std::getline(lines, line);) run.reported.push_back(std::stoi(line));
  return run;
}

// The child writes generation after generation; we kill it at random moments.
// Afterwards the store must load cleanly and hold one whole generation no older
// than the last one reported saved. Because <path> is replaced by rename and
// never removed, even the backup is never needed, so problems() must be empty.
TEST(FilePreferenceStore, SurvivesBeingKilledAtAnyMoment) {
  TempFolder folder;
  const std::string path = (folder.root() / "data" / "prefs.json").string();
  const unsigned seed = 20261223;
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 20000);
  int stored = 0;  // the generation found on disk after the previous kill
  for (int round = 0; round < 80; ++round) {
    const auto delay = std::chrono::microseconds(delayMicros(random));
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ", killed after " +
                 std::to_string(delay.count()) + " us");
    const ChildRun run = runAndKillChild(path, delay);
    ASSERT_EQ(run.failure, "");
    ASSERT_FALSE(run.reported.empty());
    EXPECT_EQ(run.reported.front(), stored);  // the child loaded what we saw
    const int lastSaved = run.reported.back();

    FilePreferenceStore store(path);
    ASSERT_EQ(joined(store.problems()), "");
    const int gen = store.getInt("gen", 0);
    const std::string payload = store.getString("payload");
    // "payload" is written before "gen", so it may be one generation ahead.
    ASSERT_TRUE(payload == crashtest::payloadFor(gen) || payload == crashtest::payloadFor(gen + 1))
        << "gen " << gen << " with a payload of " << payload.size() << " bytes starting "
        << payload.substr(0, 24);
    ASSERT_GE(gen, lastSaved);
    stored = gen;
  }
  // Guards against a child that never got anywhere, which would prove nothing.
  EXPECT_GT(stored, 0);
  std::cout << "[          ] reached generation " << stored << "\n";
}

}  // namespace
}  // namespace qp
