// Helper for the crash-safety test in prefs_test.cpp.
//
//   prefs_crash_child PATH
//
// Opens the preference store at PATH and prints the generation stored there
// (0 if none) on stdout. Then for each next generation G it sets "payload" to
// payloadFor(G), then "gen" to G (each is written through on its own), and
// prints "G\n" once both are saved. It runs until the test kills it.
//
// The test includes this file with QP_PREFS_CRASH_CHILD_NO_MAIN defined to
// share payloadFor(), so both sides agree on what a generation looks like.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/prefs/FilePreferenceStore.h"

namespace qp::crashtest {

// Size and bytes both depend on the generation, so a file cut short or mixing
// two generations cannot pass for either. The bytes include '"' and '\\' so
// that JSON escaping is part of every write. Generation 0 is "nothing stored".
inline std::string payloadFor(int gen) {
  if (gen <= 0) return "";
  std::string text = "generation " + std::to_string(gen) + ":";
  const size_t size = 8000 + static_cast<size_t>(gen % 97) * 200;
  std::uint32_t state = 2166136261u ^ static_cast<std::uint32_t>(gen);
  while (text.size() < size) {
    state = state * 1664525u + 1013904223u;
    text.push_back(static_cast<char>('!' + (state >> 24) % 94));
  }
  return text;
}

}  // namespace qp::crashtest

#ifndef QP_PREFS_CRASH_CHILD_NO_MAIN
// Unbuffered and shorter than PIPE_BUF: each line arrives whole or not at all.
static bool report(int gen) {
  const std::string line = std::to_string(gen) + "\n";
  return ::write(STDOUT_FILENO, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PATH\n", argv[0]);
    return 2;
  }
  qp::FilePreferenceStore store(argv[1]);
  const int first = store.getInt("gen", 0) + 1;
  if (!report(first - 1)) return 1;
  // Bounded so a child whose parent vanished cannot run forever.
  for (int gen = first; gen < first + 100000; ++gen) {
    store.setString("payload", qp::crashtest::payloadFor(gen));
    store.setInt("gen", gen);
    if (!store.lastError().empty()) {
      std::fprintf(stderr, "prefs_crash_child: %s\n", store.lastError().c_str());
      return 1;
    }
    if (!report(gen)) return 1;
  }
  return 0;
}
#endif
