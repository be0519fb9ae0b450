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
#include <optional>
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

// ---- the crash child and folder snapshots ------------------------------------------

struct ChildOptions {
  std::optional<int> generations;                          // none: it writes until killed
  long stopAtStep = 0;                                     // QP_PREFS_STOP_AT_STEP; 0: none
  std::optional<std::chrono::microseconds> killAfterLoad;  // kill it this long after it loaded
  std::chrono::seconds deadline{60};                       // killed if still running then
};

struct ChildRun {
  std::vector<int> reported;  // first the generation it loaded, then each one it saved
  std::string errors;         // its stderr: the store's problems, the step it stopped at
  int status = -1;            // as waitpid gives it
  bool timedOut = false;      // still running at the deadline
  std::string failure;        // it could not be started
  bool exitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
  bool killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
};

// Runs prefs_crash_child on `path`, collecting its stdout and stderr until both end. With
// killAfterLoad, the delay starts once it reported what it loaded, so a slow start-up (e.g.
// under the sanitizers) does not eat it.
ChildRun runChild(const std::string& path, const ChildOptions& options) {
  ChildRun run;
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return {{}, {}, -1, false, "pipe2 failed"};
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return {{}, {}, -1, false, "pipe2 failed"};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  std::string program = QP_PREFS_CRASH_CHILD;
  std::vector<std::string> args = {program, path};
  if (options.generations) args.push_back(std::to_string(*options.generations));
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "QP_PREFS_STOP_AT_STEP=", 22) != 0) env.emplace_back(*e);
  }
  if (options.stopAtStep > 0) env.push_back("QP_PREFS_STOP_AT_STEP=" + std::to_string(options.stopAtStep));
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  for (auto& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawnError = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  if (spawnError != 0) {
    ::close(out[0]);
    ::close(err[0]);
    run.failure = "cannot start " + program + ": " + std::strerror(spawnError);
    return run;
  }

  const auto deadline = std::chrono::steady_clock::now() + options.deadline;
  std::string output;
  bool killSent = false;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (options.killAfterLoad && !killSent && output.find('\n') != std::string::npos) {
      std::this_thread::sleep_for(*options.killAfterLoad);
      ::kill(pid, SIGKILL);
      killSent = true;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0 && !killSent) {
      run.timedOut = true;
      ::kill(pid, SIGKILL);
      killSent = true;
    }
    if (::poll(fds, 2, left > 0 ? static_cast<int>(std::min<long long>(left, 1000)) : 100) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? output : run.errors).append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
  }
  ::waitpid(pid, &run.status, 0);
  // Each line is written whole; anything after the last newline cannot exist.
  std::istringstream lines(output.substr(0, output.rfind('\n') + 1));
  for (std::string line; std::getline(lines, line);) run.reported.push_back(std::stoi(line));
  return run;
}

// What a folder holds: each entry's name and bytes, and which names are one file.
struct FolderState {
  std::map<std::string, std::string> files;  // regular files by name
  std::vector<std::string> sharedFiles;      // "a = b" for two names of one file
};

FolderState stateOf(const fs::path& folder) {
  FolderState state;
  std::map<std::pair<dev_t, ino_t>, std::string> byInode;
  for (const auto& entry : fs::directory_iterator(folder)) {
    struct stat st;
    if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const std::string name = entry.path().filename().string();
    state.files[name] = readBytes(entry.path());
    auto [it, fresh] = byInode.emplace(std::pair{st.st_dev, st.st_ino}, name);
    if (!fresh) state.sharedFiles.push_back(it->second + " = " + name);
  }
  return state;
}

void copyFolder(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& [name, bytes] : stateOf(from).files) writeBytes(to / name, bytes);
}

// The generation a store file says it holds, read without the store; none when it is not a
// whole store file (cut short by the stop). Files of the first format count as generation 0.
std::optional<long long> generationIn(const std::string& bytes) {
  const auto doc = nlohmann::json::parse(bytes, nullptr, false);
  if (!doc.is_object() || !doc.contains("values")) return std::nullopt;
  return doc.value("generation", 0LL);
}

// Checks a folder after a stop and the recovery that followed (`after`) against the folder as
// the stop left it (`before`): every copy of the store that was there, whole or cut short, is
// still there byte for byte, under its own name, as the backup or set aside.
void expectEveryCandidateKept(const FolderState& before, const FolderState& after) {
  std::set<std::string> contents;
  for (const auto& [name, bytes] : after.files) contents.insert(bytes);
  for (const auto& [name, bytes] : before.files) {
    const auto gen = generationIn(bytes);
    EXPECT_TRUE(contents.count(bytes)) << name << " (" << (gen ? "generation " + std::to_string(*gen) : "cut short")
                                       << ", " << bytes.size() << " bytes) is gone";
  }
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

// The `prefs` support tool and players editing by hand rely on this layout. A file of the
// first format still loads; the store writes the second, whose checksum is the standard
// CRC-32 of the document without it, written compactly, members sorted by name (the figure
// below comes from another CRC-32 implementation).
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
      {"format", 2},
      {"generation", 1},
      {"values", {{"volume", {{"int", 5}}}, {"name", {{"string", "Кекс"}}}, {"lives", {{"int", -3}}}}},
      {"checksum", "crc32:a55400d8"}};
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
      {"newer format", R"({"format": 3, "values": {}})", "unsupported format 3"},
      {"no checksum", R"({"format": 2, "generation": 3, "values": {}})", "no \"checksum\""},
      {"no generation", R"({"format": 2, "values": {}, "checksum": "crc32:00000000"})", "no \"generation\""},
      {"checksum does not match",
       R"({"format": 2, "generation": 3, "values": {"volume": {"int": 7}}, "checksum": "crc32:0badf00d"})",
       "do not match their checksum"},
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
    EXPECT_TRUE(contains(joined(store.problems()), path.string() + ": not valid JSON"));
  }
  std::multiset<std::string> kept;
  for (const auto& file : filesStartingWith(folder.root(), "prefs.json.damaged-")) kept.insert(readBytes(file));
  EXPECT_EQ(kept, written);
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

// Torn leftovers of interrupted writes (the temporary file, and the backup's temporary file
// of earlier versions) are read like every copy, and set aside: never deleted unread.
TEST(FilePreferenceStore, TornLeftoversOfInterruptedWritesAreSetAside) {
  TempFolder folder;
  const fs::path path = folder.root() / "prefs.json";
  FilePreferenceStore(path.string()).setInt("volume", 2);
  const std::string tornTemporary = R"({"format": 1, "values": {"volume": {"i)";
  writeBytes(folder.root() / "prefs.json.tmp", tornTemporary);
  writeBytes(folder.root() / "prefs.json.bak.tmp", "half a backup");

  FilePreferenceStore store(path.string());
  const std::string problems = joined(store.problems());
  EXPECT_EQ(store.getInt("volume"), 2);
  EXPECT_TRUE(contains(problems, (folder.root() / "prefs.json.tmp").string() + ": not valid JSON"));
  EXPECT_TRUE(contains(problems, (folder.root() / "prefs.json.bak.tmp").string() + ": not valid JSON"));
  const auto temporary = filesStartingWith(folder.root(), "prefs.json.tmp.damaged-");
  const auto backupTemporary = filesStartingWith(folder.root(), "prefs.json.bak.tmp.damaged-");
  ASSERT_EQ(temporary.size(), 1u) << problems;
  ASSERT_EQ(backupTemporary.size(), 1u) << problems;
  EXPECT_EQ(readBytes(temporary[0]), tornTemporary);
  EXPECT_EQ(readBytes(backupTemporary[0]), "half a backup");
  EXPECT_EQ(joined(FilePreferenceStore(path.string()).problems()), "");
}

// ---- every candidate read, the newest whole one wins ------------------------------

// The bytes the store writes for three successive versions, "v" = 1001, 1002 and 1003.
struct Versions {
  std::string v1, v2, v3;
};

Versions writtenVersions(const fs::path& scratch) {
  Versions versions;
  const fs::path path = scratch / "prefs.json";
  FilePreferenceStore store(path.string());
  store.setInt("v", 1001);
  versions.v1 = readBytes(path);
  store.setInt("v", 1002);
  versions.v2 = readBytes(path);
  store.setInt("v", 1003);
  versions.v3 = readBytes(path);
  return versions;
}

// A digit of the stored number changed: still valid JSON, silently wrong.
std::string withChangedDigit(std::string bytes, int value) {
  const std::string number = std::to_string(value);
  const size_t at = bytes.find(number);
  if (at != std::string::npos) bytes[at + number.size() - 1] = '9';
  return bytes;
}

struct CandidateCase {
  const char* name;
  std::function<std::string(const Versions&)> main, tmp, backup;  // null: no such file
  int expected;                                                   // "v" after loading
  std::vector<const char*> damaged;                               // names set aside as damaged
};

const std::string kTorn = R"({"format": 2, "generation": 4, "values": {"v": {"i)";

const std::vector<CandidateCase>& candidateCases() {
  using V = const Versions&;
  static const std::vector<CandidateCase> cases = {
      {"the interrupted save's complete temporary file is the newest", [](V v) { return v.v2; },
       [](V v) { return v.v3; }, [](V v) { return v.v1; }, 1003, {}},
      {"main file and backup damaged, the temporary file whole", [](V) { return kTorn; }, [](V v) { return v.v3; },
       [](V) { return std::string("garbage"); }, 1003, {"prefs.json", "prefs.json.bak"}},
      {"stopped between the renames: no main file", nullptr, [](V v) { return v.v3; }, [](V v) { return v.v2; },
       1003, {}},
      {"a torn temporary file is set aside, not deleted", [](V v) { return v.v3; }, [](V) { return kTorn; },
       [](V v) { return v.v2; }, 1003, {"prefs.json.tmp"}},
      {"a changed digit in the main file", [](V v) { return withChangedDigit(v.v3, 1003); }, nullptr,
       [](V v) { return v.v2; }, 1002, {"prefs.json"}},
      {"a changed digit in the backup", [](V v) { return v.v3; }, nullptr,
       [](V v) { return withChangedDigit(v.v2, 1002); }, 1003, {"prefs.json.bak"}},
      {"a temporary file older than the main file", [](V v) { return v.v3; }, [](V v) { return v.v2; },
       [](V v) { return v.v1; }, 1003, {}},
      {"a temporary file that is a copy of the main file", [](V v) { return v.v3; }, [](V v) { return v.v3; },
       [](V v) { return v.v2; }, 1003, {}},
  };
  return cases;
}

TEST(FilePreferenceStore, EveryCandidateIsReadAndTheNewestWholeOneWins) {
  TempFolder folder;
  const Versions versions = writtenVersions(folder.root() / "versions");
  int index = 0;
  for (const auto& c : candidateCases()) {
    SCOPED_TRACE(c.name);
    const fs::path dir = folder.root() / std::to_string(index++);
    const fs::path path = dir / "prefs.json";
    fs::create_directories(dir);
    if (c.main) writeBytes(path, c.main(versions));
    if (c.tmp) writeBytes(dir / "prefs.json.tmp", c.tmp(versions));
    if (c.backup) writeBytes(dir / "prefs.json.bak", c.backup(versions));
    const FolderState before = stateOf(dir);

    FilePreferenceStore store(path.string());
    const std::string problems = joined(store.problems());
    EXPECT_EQ(store.getInt("v"), c.expected) << problems;
    for (const char* name : c.damaged) {
      const auto setAside = filesStartingWith(dir, std::string(name) + ".damaged-");
      ASSERT_EQ(setAside.size(), 1u) << name << "\n" << problems;
      EXPECT_EQ(readBytes(setAside[0]), before.files.at(name));
      EXPECT_TRUE(contains(problems, (dir / name).string() + ": "));
    }
    const FolderState after = stateOf(dir);
    EXPECT_EQ(joined(after.sharedFiles), "");
    expectEveryCandidateKept(before, after);

    FilePreferenceStore reopened(path.string());
    EXPECT_EQ(joined(reopened.problems()), "");
    EXPECT_EQ(reopened.getInt("v"), c.expected);
  }
}

// What an earlier version left when stopped between its backup's rename and the final one:
// the two names on one file. The store parts them at once, so that damage to one cannot
// destroy both.
TEST(FilePreferenceStore, MainFileAndBackupSharingOneFileArePartedAtStart) {
  TempFolder folder;
  const fs::path path = folder.root() / "prefs.json";
  FilePreferenceStore(path.string()).setInt("volume", 6);
  fs::remove(folder.root() / "prefs.json.bak");
  ASSERT_EQ(::link(path.c_str(), (folder.root() / "prefs.json.bak").c_str()), 0);

  FilePreferenceStore store(path.string());
  EXPECT_EQ(store.getInt("volume"), 6);
  EXPECT_EQ(joined(stateOf(folder.root()).sharedFiles), "");
  store.setInt("volume", 7);
  EXPECT_EQ(joined(stateOf(folder.root()).sharedFiles), "");
  EXPECT_EQ(FilePreferenceStore(path.string()).getInt("volume"), 7);
}

// ---- a store that cannot be read is never written over ------------------------------

TEST(FilePreferenceStore, LoadThatStopsNeverWritesOverTheStore) {
  TempFolder folder;
  const fs::path path = folder.root() / "prefs.json";
  {
    FilePreferenceStore writer(path.string());
    writer.setInt("volume", 4);
    writer.setInt("volume", 5);
  }
  const FolderState before = stateOf(folder.root());

  // Stands in for the out-of-memory that a large store can meet while it is read.
  setFileStepHook([](std::string_view step, const std::string&) {
    if (step == "read") throw std::bad_alloc();
  });
  FilePreferenceStore store(path.string());
  setFileStepHook(nullptr);
  const std::string problems = joined(store.problems());
  EXPECT_TRUE(contains(problems, path.string() + ": loading stopped"));
  EXPECT_TRUE(contains(problems, "nothing is saved"));

  store.setInt("volume", 1);
  EXPECT_FALSE(store.save());
  EXPECT_TRUE(contains(store.lastError(), "loading stopped"));
  EXPECT_EQ(stateOf(folder.root()).files, before.files);
  EXPECT_EQ(FilePreferenceStore(path.string()).getInt("volume"), 5);
}

// Only regular files are read, and only up to a size no real store reaches. Anything else at
// one of the store's names is reported and left as it is, and nothing is saved over it. The
// store is opened by the child first, with a deadline, so that a store that blocks or reads
// without end fails the test instead of hanging it.
struct NotAStoreCase {
  const char* id;
  const char* name;   // the store's file that is not one
  const char* reason; // part of the report
  bool needsPermissions;
  std::function<void(const fs::path& file)> make;
};

void PrintTo(const NotAStoreCase& c, std::ostream* out) { *out << c.id; }

const NotAStoreCase kNotAStoreCases[] = {
    {"Fifo", "prefs.json", "not a regular file (a FIFO)", false,
     [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
    {"LinkToDevZero", "prefs.json", "not a regular file (a character device)", false,
     [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
    {"Folder", "prefs.json", "not a regular file (a folder)", false,
     [](const fs::path& file) {
       fs::create_directories(file);
       writeBytes(file / "note.txt", "keep me");
     }},
    {"TooLarge", "prefs.json", "larger than", false,
     [](const fs::path& file) {
       writeBytes(file, "{");
       fs::resize_file(file, 16 * 1024 * 1024 + 1);
     }},
    {"NotReadable", "prefs.json", "cannot open", true,
     [](const fs::path& file) {
       writeBytes(file, R"({"format": 1, "values": {"volume": {"int": 8}}})");
       fs::permissions(file, fs::perms::none);
     }},
    {"BackupIsFifo", "prefs.json.bak", "not a regular file (a FIFO)", false,
     [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
};

class NotAStore : public testing::TestWithParam<NotAStoreCase> {};

TEST_P(NotAStore, IsReportedAndLeftAlone) {
  const NotAStoreCase& c = GetParam();
  TempFolder folder;
  const fs::path path = folder.root() / "prefs.json";
  const fs::path file = folder.root() / c.name;
  if (file != path) FilePreferenceStore(path.string()).setInt("volume", 3);
  if (fs::exists(file)) fs::remove(file);
  c.make(file);
  if (HasFatalFailure()) return;
  if (c.needsPermissions && ::access(file.c_str(), R_OK) == 0) GTEST_SKIP() << "permissions do not stop this user (root?)";
  struct stat made;
  ASSERT_EQ(::lstat(file.c_str(), &made), 0);
  const auto entriesBefore = filesStartingWith(folder.root(), "prefs");

  ChildOptions options;
  options.generations = 0;
  options.deadline = std::chrono::seconds(10);
  const ChildRun run = runChild(path.string(), options);
  ASSERT_FALSE(run.timedOut) << "opening the store did not end within 10 s";
  ASSERT_TRUE(run.exitedWith(0)) << "status " << run.status << ": " << run.errors;
  // Only a store that passed in the child is opened here.
  ASSERT_TRUE(contains(run.errors, file.string() + ": " + c.reason));

  FilePreferenceStore store(path.string());
  const std::string problems = joined(store.problems());
  EXPECT_TRUE(contains(problems, file.string() + ": " + c.reason));
  EXPECT_TRUE(contains(problems, "left alone"));
  EXPECT_EQ(store.getInt("volume", -1), file != path ? 3 : -1);
  store.setInt("volume", 9);
  EXPECT_FALSE(store.save());
  EXPECT_TRUE(contains(store.lastError(), file.string()));

  struct stat now;
  ASSERT_EQ(::lstat(file.c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, made.st_ino);
  EXPECT_EQ(now.st_mode, made.st_mode);
  EXPECT_EQ(now.st_size, made.st_size);
  EXPECT_EQ(filesStartingWith(folder.root(), "prefs"), entriesBefore);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAStore, testing::ValuesIn(kNotAStoreCases),
                         [](const testing::TestParamInfo<NotAStoreCase>& info) { return info.param.id; });

// A store damaged at every start must not fill the disk: the newest few copies set aside stay,
// older ones go, and the report says so.
TEST(FilePreferenceStore, DamagedCopiesSetAsideAreBounded) {
  TempFolder folder;
  const fs::path path = folder.root() / "prefs.json";
  std::vector<std::string> written;
  std::string reports;
  for (int i = 0; i < 12; ++i) {  // within one second, so the names differ by their counter
    written.push_back("broken #" + std::to_string(i));
    writeBytes(path, written.back());
    reports += joined(FilePreferenceStore(path.string()).problems());
  }
  std::multiset<std::string> kept, newest(written.end() - 5, written.end());
  for (const auto& file : filesStartingWith(folder.root(), "prefs.json.damaged-")) kept.insert(readBytes(file));
  EXPECT_EQ(kept, newest);
  EXPECT_TRUE(contains(reports, "removed the oldest copy set aside, " + path.string() + ".damaged-"));
  EXPECT_TRUE(contains(reports, "the newest 5 are kept"));
}

// ---- failing writes ------------------------------------------------------------

struct UnwritableCase {
  const char* id;
  const char* name;
  fs::path relativePath;
  bool earlierVersion;     // a good file exists before writing starts failing
  bool needsPermissions;   // blocked by folder permissions, which root ignores
  const char* loadReport;  // part of what loading says about the obstacle; "" for nothing
  std::function<void(const fs::path& root)> block;
  std::function<void(const fs::path& root)> unblock;
};

void PrintTo(const UnwritableCase& c, std::ostream* out) { *out << c.name; }

const UnwritableCase kUnwritableCases[] = {
    {"FileInFolderPath", "a regular file stands where the data folder should be", "blocker/data/prefs.json",
     false, false, "", [](const fs::path& root) { writeBytes(root / "blocker", "not a folder"); },
     [](const fs::path& root) { fs::remove(root / "blocker"); }},
    {"FolderAtTemporaryName", "a folder takes the temporary file's name", "prefs.json", true, false,
     "prefs.json.tmp: not a regular file (a folder); left alone",
     [](const fs::path& root) {
       fs::create_directories(root / "prefs.json.tmp");
       writeBytes(root / "prefs.json.tmp" / "x", "x");
     },
     [](const fs::path& root) { fs::remove_all(root / "prefs.json.tmp"); }},
    {"ReadOnlyFolder", "read-only data folder", "ro/prefs.json", true, true, "",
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
  if (*c.loadReport) {
    EXPECT_TRUE(contains(joined(store.problems()), c.loadReport));
  } else {
    EXPECT_EQ(joined(store.problems()), "");
  }
  store.setInt("volume", 3);
  store.setString("name", "Whiskers");
  EXPECT_FALSE(store.save());
  EXPECT_TRUE(contains(store.lastError(), path));
  expectState(store, {{"volume", 3}, {"name", std::string("Whiskers")}});

  {  // What is on disk is still the earlier version, undamaged.
    FilePreferenceStore onDisk(path);
    if (!*c.loadReport) {
      EXPECT_EQ(joined(onDisk.problems()), "");
    }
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

// The child writes generation after generation; we kill it at random moments.
// Afterwards the store must load and hold one whole generation no older than
// the last one reported saved, and a kill never makes the main file or the
// backup look damaged: only a temporary file that was being written is set aside.
TEST(FilePreferenceStore, SurvivesBeingKilledAtAnyMoment) {
  TempFolder folder;
  const std::string path = (folder.root() / "data" / "prefs.json").string();
  const unsigned seed = 20261223;
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 20000);
  int stored = 0;  // the generation found on disk after the previous kill
  for (int round = 0; round < 80; ++round) {
    ChildOptions options;
    options.killAfterLoad = std::chrono::microseconds(delayMicros(random));
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ", killed after " +
                 std::to_string(options.killAfterLoad->count()) + " us");
    const ChildRun run = runChild(path, options);
    ASSERT_EQ(run.failure, "");
    ASSERT_TRUE(run.killed()) << "status " << run.status << ", stderr: " << run.errors;
    ASSERT_FALSE(run.reported.empty()) << "the child did not report the generation it loaded";
    EXPECT_EQ(run.reported.front(), stored);  // the child loaded what we saw
    const int lastSaved = run.reported.back();

    FilePreferenceStore store(path);
    // A kill cuts short at most the file being written: the main file and the backup are
    // never found damaged, and nothing is left alone or lost. Before the first save returned
    // there may be no whole copy yet (a kill inside the very first save), and then the store
    // rightly starts from defaults, setting the torn copy aside.
    const bool noSaveReturned = stored == 0 && lastSaved == 0;
    for (const auto& problem : store.problems()) {
      if (noSaveReturned && contains(problem, "no whole copy to load")) continue;
      const bool bound = problem.rfind(path + ": removed the oldest copy set aside, ", 0) == 0;
      EXPECT_TRUE(bound || problem.rfind(path + ": ", 0) != 0) << problem;
      for (const char* never : {".bak: not", ".bak: damaged", "left alone", "defaults", "could not"}) {
        EXPECT_FALSE(contains(problem, never)) << problem;
      }
    }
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

// ---- stopped at each step --------------------------------------------------------

// The files the child had created and not yet flushed when it stopped, from its step lines.
std::set<std::string> unflushedFiles(const std::string& childErrors) {
  std::set<std::string> unflushed;
  std::istringstream lines(childErrors);
  for (std::string line; std::getline(lines, line);) {
    const size_t colon = line.find(": "), bar = line.find(" | ");
    if (line.rfind("step ", 0) != 0 || colon == std::string::npos || bar == std::string::npos) continue;
    const std::string step = line.substr(colon + 2, bar - colon - 2), file = line.substr(bar + 3);
    if (step == "create") unflushed.insert(file);
    if (step == "flush") unflushed.erase(file);
  }
  return unflushed;
}

// The states a power cut at a stop may leave besides the stop's own: the data of a file not yet
// flushed may be lost, so it may be empty, cut short or not there at all. Directory changes are
// kept in their order (ext4, XFS, btrfs), and every rename comes after the flush of the file it
// moves, so nothing else differs from a stop.
std::vector<std::pair<std::string, fs::path>> powerCutStates(const fs::path& stopped, const std::string& childErrors) {
  std::vector<std::pair<std::string, fs::path>> states = {{"stopped", stopped}};
  for (const std::string& file : unflushedFiles(childErrors)) {
    const fs::path name = fs::path(file).filename();
    if (!fs::exists(stopped / name)) continue;
    const std::string bytes = readBytes(stopped / name);
    for (const char* cut : {"empty", "half", "missing"}) {
      const fs::path state = stopped.string() + "-" + name.string() + "-" + cut;
      copyFolder(stopped, state);
      if (std::string(cut) == "missing") {
        fs::remove(state / name);
      } else {
        writeBytes(state / name, std::string(cut) == "empty" ? "" : bytes.substr(0, bytes.size() / 2));
      }
      states.emplace_back("power cut, " + name.string() + " " + cut, state);
    }
  }
  return states;
}

// Stops the child just before each step the store takes on disk, in turn: the reads of its
// start-up, then every step of two saves (one generation: its payload, then its number). Each
// state a stop leaves, and each a power cut there may leave, is then started from, and that
// recovery is stopped at each of its own steps in turn too. After every stop and every
// finished recovery the store must hold a whole generation no older than the last save that
// returned, the main file and the backup must be two files, and no copy of the store on disk
// may have gone missing.
TEST(FilePreferenceStore, SurvivesBeingStoppedBeforeEachStepOnDisk) {
  TempFolder folder;
  const fs::path start = folder.root() / "start";
  {  // Two generations saved: the backup holds the first, the main file the second.
    fs::create_directories(start);
    ChildOptions options;
    options.generations = 2;
    const ChildRun run = runChild((start / "prefs.json").string(), options);
    ASSERT_TRUE(run.exitedWith(0)) << run.errors;
  }
  ASSERT_TRUE(stateOf(start).sharedFiles.empty());

  int saveStops = 0, powerCuts = 0, recoveryStops = 0;
  for (long step = 1;; ++step) {
    SCOPED_TRACE("saving, stopped before step " + std::to_string(step));
    const fs::path stopped = folder.root() / ("save-" + std::to_string(step));
    copyFolder(start, stopped);
    ChildOptions options;
    options.generations = 1;
    options.stopAtStep = step;
    const ChildRun run = runChild((stopped / "prefs.json").string(), options);
    ASSERT_EQ(run.failure, "");
    if (run.exitedWith(0)) break;  // the saves took fewer steps: every one has been tried
    ASSERT_TRUE(run.exitedWith(crashtest::kStoppedAtStep)) << "status " << run.status << ": " << run.errors;
    ASSERT_LT(step, 200) << "the saves never end";
    ++saveStops;
    const size_t stopLine = run.errors.rfind("stopped before");
    SCOPED_TRACE(stopLine == std::string::npos ? run.errors : run.errors.substr(stopLine));
    const int lastSaved = run.reported.empty() ? 2 : run.reported.back();

    for (const auto& [stateName, state] : powerCutStates(stopped, run.errors)) {
      SCOPED_TRACE(stateName);
      if (state != stopped) ++powerCuts;
      const FolderState left = stateOf(state);
      EXPECT_EQ(joined(left.sharedFiles), "");
      for (long recoveryStep = 1;; ++recoveryStep) {
        SCOPED_TRACE("recovering, stopped before step " + std::to_string(recoveryStep));
        const fs::path recovered = state.string() + "-recovered-" + std::to_string(recoveryStep);
        copyFolder(state, recovered);
        ChildOptions recovery;
        recovery.generations = 0;
        recovery.stopAtStep = recoveryStep;
        const ChildRun second = runChild((recovered / "prefs.json").string(), recovery);
        const bool finished = second.exitedWith(0);
        ASSERT_TRUE(finished || second.exitedWith(crashtest::kStoppedAtStep)) << second.errors;
        ASSERT_LT(recoveryStep, 200) << "the recovery never ends";
        if (!finished) ++recoveryStops;
        EXPECT_EQ(joined(stateOf(recovered).sharedFiles), "");

        FilePreferenceStore store((recovered / "prefs.json").string());
        const int gen = store.getInt("gen", 0);
        const std::string payload = store.getString("payload");
        EXPECT_GE(gen, lastSaved) << joined(store.problems());
        EXPECT_TRUE(payload == crashtest::payloadFor(gen) || payload == crashtest::payloadFor(gen + 1))
            << "gen " << gen << " with a payload of " << payload.size() << " bytes";
        const FolderState afterRecovery = stateOf(recovered);
        EXPECT_EQ(joined(afterRecovery.sharedFiles), "");
        expectEveryCandidateKept(left, afterRecovery);
        // Once recovered, the next start is clean.
        EXPECT_EQ(joined(FilePreferenceStore((recovered / "prefs.json").string()).problems()), "");
        fs::remove_all(recovered);
        if (finished) break;
      }
      if (state != stopped) fs::remove_all(state);
    }
    fs::remove_all(stopped);
    if (HasFatalFailure()) return;
  }
  // A save is more than a handful of steps, and writes a file: the stops and cuts did happen.
  EXPECT_GT(saveStops, 8);
  EXPECT_GT(powerCuts, 0);
  std::cout << "[          ] stopped " << saveStops << " saves (and cut the power at " << powerCuts
            << " of them) and " << recoveryStops << " recoveries\n";
}

}  // namespace
}  // namespace qp
