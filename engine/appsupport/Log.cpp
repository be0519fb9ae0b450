#include "engine/appsupport/Log.h"

#include <cstdio>

namespace qp {

namespace {
void toStderr(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}
}  // namespace

Log::Log() : sink_(toStderr), errorSink_(toStderr) {}

Log& Log::global() {
  static Log log;
  return log;
}

bool Log::enabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

void Log::setEnabled(bool on) {
  std::lock_guard lock(mutex_);
  enabled_ = on;
}

void Log::write(std::string_view line) {
  Sink sink;
  {
    std::lock_guard lock(mutex_);
    if (!enabled_) {
      ++dropped_;
      return;
    }
    sink = sink_;
  }
  if (sink) sink(line);
}

void Log::error(std::string_view line) {
  Sink sink;
  {
    std::lock_guard lock(mutex_);
    sink = errorSink_;
  }
  if (sink) sink(line);
}

void Log::setSink(Sink sink) {
  std::lock_guard lock(mutex_);
  sink_ = sink ? std::move(sink) : Sink(toStderr);
}

void Log::setErrorSink(Sink sink) {
  std::lock_guard lock(mutex_);
  errorSink_ = sink ? std::move(sink) : Sink(toStderr);
}

std::uint64_t Log::droppedLines() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

}  // namespace qp
