#pragma once
// The process-wide log. The game switches ordinary output off at start-up; lines written while
// it is off are dropped (only counted). Errors about bad input always get through.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qp {

class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;

  static Log& global();

  bool enabled() const;
  void setEnabled(bool on);
  void write(std::string_view line);
  void error(std::string_view line);

  // Where lines go (default: standard error). Tests capture them.
  void setSink(Sink sink);
  void setErrorSink(Sink sink);
  std::uint64_t droppedLines() const;

 private:
  Log();
  mutable std::mutex mutex_;
  bool enabled_ = true;
  std::uint64_t dropped_ = 0;
  Sink sink_;
  Sink errorSink_;
};

}  // namespace qp
