#include "app/StartupClock.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace qp::app {

namespace {
// Fallback when /proc is not there: the time since this file's statics were made.
const auto g_staticStart = std::chrono::steady_clock::now();
}  // namespace

double secondsSinceProcessStart() {
  // Field 22 of /proc/self/stat is the start time in clock ticks after boot; the command name
  // (field 2) is in parentheses and may hold spaces, so count from its closing one.
  std::ifstream in("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto close = text.rfind(')');
  timespec now{};
  long ticks = sysconf(_SC_CLK_TCK);
  if (close != std::string::npos && ticks > 0 && clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    for (int i = 3; i < 22 && fields >> f; ++i) {
    }
    unsigned long long start = 0;
    if (fields >> start) return now.tv_sec + now.tv_nsec * 1e-9 - static_cast<double>(start) / ticks;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_staticStart).count();
}

}  // namespace qp::app
