// Helper for the crash-safety tests in prefs_test.cpp.
//
//   prefs_crash_child PATH [GENERATIONS]
//
// Opens the preference store at PATH, prints each problem it reports on stderr as
// "problem: ..." and the generation stored there (0 if none) on stdout. Then for each next
// generation G it sets "payload" to payloadFor(G), then "gen" to G (each is written through
// on its own), and prints "G\n" once both are saved. Without GENERATIONS it runs until the
// test kills it; with it, it stops after that many and exits 0 (0: only open the store).
//
// QP_PREFS_STOP_AT_STEP=K in the environment makes it end at once (_exit, no clean-up, as a
// kill would) just before the store's K-th step on disk, counting from 1 and the reads of the
// start-up included. It prints "step N: <step> | <file>" on stderr for each step it takes
// before that one, then "stopped before step K: <step> | <file>".
//
// The test includes this file with QP_PREFS_CRASH_CHILD_NO_MAIN defined to share payloadFor()
// and the exit code, so both sides agree on what a generation looks like.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/prefs/FilePreferenceStore.h"
#include "engine/prefs/FileSteps.h"

namespace qp::crashtest {

// The exit code of a child that stopped itself at the requested step.
constexpr int kStoppedAtStep = 86;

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
namespace {

// Unbuffered and shorter than PIPE_BUF: each line arrives whole or not at all.
bool writeLine(int fd, const std::string& line) {
  return ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

long g_stopAt = 0;
long g_steps = 0;

void stopAtRequestedStep(std::string_view step, const std::string& file) {
  const std::string what = std::to_string(++g_steps) + ": " + std::string(step) + " | " + file + "\n";
  if (g_steps != g_stopAt) {
    writeLine(STDERR_FILENO, "step " + what);
    return;
  }
  writeLine(STDERR_FILENO, "stopped before step " + what);
  ::_exit(qp::crashtest::kStoppedAtStep);
}

// A store that reads without end (a regression) must not take the machine's memory with it.
// The sanitizers reserve far more address space than this, so they go without the cap.
void capMemory() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  const rlimit cap = {rlim_t(2) << 30, rlim_t(2) << 30};
  ::setrlimit(RLIMIT_AS, &cap);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s PATH [GENERATIONS]\n", argv[0]);
    return 2;
  }
  capMemory();
  if (const char* stopAt = std::getenv("QP_PREFS_STOP_AT_STEP")) {
    g_stopAt = std::strtol(stopAt, nullptr, 10);
    qp::setFileStepHook(stopAtRequestedStep);
  }
  const long generations = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 100000;

  qp::FilePreferenceStore store(argv[1]);
  for (const auto& problem : store.problems()) writeLine(STDERR_FILENO, "problem: " + problem + "\n");
  const int first = store.getInt("gen", 0) + 1;
  if (!writeLine(STDOUT_FILENO, std::to_string(first - 1) + "\n")) return 1;
  // Bounded even without GENERATIONS, so a child whose parent vanished cannot run forever.
  for (int gen = first; gen < first + generations; ++gen) {
    store.setString("payload", qp::crashtest::payloadFor(gen));
    store.setInt("gen", gen);
    if (!store.lastError().empty()) {
      std::fprintf(stderr, "prefs_crash_child: %s\n", store.lastError().c_str());
      return 1;
    }
    if (!writeLine(STDOUT_FILENO, std::to_string(gen) + "\n")) return 1;
  }
  return 0;
}
#endif
