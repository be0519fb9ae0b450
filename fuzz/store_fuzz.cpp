// Fuzzes the preference store's start-up on any bytes at each of its four names, then a few
// changes and a reopening. An input is up to five parts separated by kCut: the main file, the
// temporary file, the backup, the backup's temporary file (a part that is just "-", or a
// missing part, is no file at all), then the changes, three bytes each (the first eight count).
//
// Checked on every input: nothing crashes, leaks or trips the sanitizers; the newest whole copy
// is what is loaded; every copy on disk before the start is still there byte for byte after it
// (kept, as the backup, or set aside); the main file and the backup are two files; the next
// start is clean; what the changes saved is what the next start reads.
//
// The folder is made under $QP_FUZZ_DIR, else /dev/shm (flushing costs nothing there), else /tmp.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/FilePreferenceStore.h"
#include "engine/prefs/StoreFormat.h"

namespace {

namespace fs = std::filesystem;
using qp::MemoryPreferenceStore;
using Values = MemoryPreferenceStore::Values;

constexpr std::string_view kCut = "\n--8<--\n";
const char* const kNames[] = {"prefs.json", "prefs.json.tmp", "prefs.json.bak", "prefs.json.bak.tmp"};
const char* const kKeys[] = {"GameData", "volume", "", "toggle_selected", "кот", "a\"b"};

fs::path g_folder;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "store_fuzz: %s\n", what.c_str());
  std::abort();
}

void cleanUp() {
  std::error_code ec;
  fs::remove_all(g_folder, ec);
}

std::vector<std::string> partsOf(std::string_view data) {
  std::vector<std::string> parts;
  while (parts.size() < 4) {
    const size_t cut = data.find(kCut);
    parts.emplace_back(data.substr(0, cut));
    if (cut == std::string_view::npos) {
      data = {};
      break;
    }
    data.remove_prefix(cut + kCut.size());
  }
  parts.resize(4, "-");
  parts.emplace_back(data);  // the changes
  return parts;
}

std::map<std::string, std::string> filesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()].assign(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

void expectTwoFiles(const fs::path& folder) {
  struct stat main, backup;
  if (::stat((folder / kNames[0]).c_str(), &main) == 0 && ::stat((folder / kNames[2]).c_str(), &backup) == 0 &&
      main.st_ino == backup.st_ino) {
    fail("the main file and the backup are one file");
  }
}

// The newest whole copy by the store's rule: the highest generation, then the earlier name.
std::optional<Values> newestWhole(const std::vector<std::string>& parts) {
  std::optional<Values> best;
  long long bestGeneration = -1;
  for (int i = 0; i < 4; ++i) {
    if (parts[i] == "-") continue;
    qp::DecodedStore decoded = qp::decodeStore(parts[i]);
    if (!decoded.problem.empty()) continue;
    // What decodes re-encodes to the same values.
    qp::DecodedStore again = qp::decodeStore(qp::encodeStore(decoded.values, decoded.generation));
    if (!again.problem.empty() || again.values != decoded.values || again.generation != decoded.generation) {
      fail("a decoded store does not survive encoding: " + again.problem);
    }
    if (decoded.generation > bestGeneration) {
      bestGeneration = decoded.generation;
      best = std::move(decoded.values);
    }
  }
  return best;
}

std::string describe(const std::vector<std::string>& problems) {
  std::string text;
  for (const auto& p : problems) text += "\n  " + p;
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string base = "/tmp";
  if (const char* dir = std::getenv("QP_FUZZ_DIR")) {
    base = dir;
  } else if (fs::is_directory("/dev/shm")) {
    base = "/dev/shm";
  }
  std::string pattern = base + "/qp_store_fuzz_XXXXXX";
  if (!::mkdtemp(pattern.data())) fail("cannot make a folder under " + base);
  g_folder = pattern;
  std::atexit(cleanUp);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = partsOf({reinterpret_cast<const char*>(data), size});
  std::error_code ec;
  fs::remove_all(g_folder, ec);
  fs::create_directories(g_folder);
  for (int i = 0; i < 4; ++i) {
    if (parts[i] != "-") std::ofstream(g_folder / kNames[i], std::ios::binary) << parts[i];
  }
  const std::map<std::string, std::string> before = filesIn(g_folder);
  const std::string path = (g_folder / kNames[0]).string();

  Values expected;
  {
    qp::FilePreferenceStore store(path);
    const std::optional<Values> newest = newestWhole(parts);
    if (newest) expected = *newest;
    if (store.values() != expected) fail("loaded other values than the newest whole copy's" + describe(store.problems()));
    for (const auto& problem : store.problems()) {
      if (problem.rfind(g_folder.string() + "/", 0) != 0) fail("a problem that names no file: " + problem);
    }
    std::set<std::string> contents;
    for (const auto& [name, bytes] : filesIn(g_folder)) contents.insert(bytes);
    for (const auto& [name, bytes] : before) {
      if (!contents.count(bytes)) fail(name + " is gone after the start" + describe(store.problems()));
    }
    expectTwoFiles(g_folder);

    // The changes, mirrored in a memory store.
    MemoryPreferenceStore mirror;
    for (const auto& [key, value] : store.values()) {
      if (const int* number = std::get_if<int>(&value)) {
        mirror.setInt(key, *number);
      } else {
        mirror.setString(key, std::get<std::string>(value));
      }
    }
    store.save();  // at least one save, so the next start always follows one
    const std::string& changes = parts[4];
    // Each change is a save; a few are enough to reach every path, more only slow the run.
    for (size_t at = 0; at + 3 <= changes.size() && at < 3 * 8; at += 3) {
      const std::string key = kKeys[static_cast<unsigned char>(changes[at + 1]) % std::size(kKeys)];
      const int number = static_cast<signed char>(changes[at + 2]);
      // JSON holds only valid UTF-8; ASCII, control characters and NUL included, always is.
      const std::string text(size_t(static_cast<unsigned char>(changes[at + 2]) % 5), char(changes[at + 2] & 0x7f));
      switch (static_cast<unsigned char>(changes[at]) % 4) {
        case 0: store.setInt(key, number), mirror.setInt(key, number); break;
        case 1: store.setString(key, text), mirror.setString(key, text); break;
        case 2: store.deleteKey(key), mirror.deleteKey(key); break;
        case 3: store.deleteAll(), mirror.deleteAll(); break;
      }
    }
    if (!store.lastError().empty()) fail("a save failed: " + store.lastError());
    expected = mirror.values();
    expectTwoFiles(g_folder);
  }

  qp::FilePreferenceStore reopened(path);
  if (!reopened.problems().empty()) fail("the start after a clean one is not clean" + describe(reopened.problems()));
  if (reopened.values() != expected) fail("reopened with other values than were saved");
  return 0;
}
