/*
 * Serialises log lines and sink changes with one mutex.
 */
#include "engine/bridge/SystemLog.h"

#include <iostream>
#include <mutex>
#include <string>

namespace qp::bridge {

namespace {
std::mutex sinkMutex;
SystemLogSink sink;  // under sinkMutex
}  // namespace

void writeSystemLog(std::string_view line) {
  std::lock_guard lock(sinkMutex);
  // The sink runs with sinkMutex held, so it must not call writeSystemLog or setSystemLogSink
  // itself.
  if (sink) sink(line);
  else std::cerr << line << '\n';
}

void setSystemLogSink(SystemLogSink s) {
  std::lock_guard lock(sinkMutex);
  sink = std::move(s);
}

}  // namespace qp::bridge
