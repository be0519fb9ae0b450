#pragma once
// The platform's system log, which the SDK wrappers write to through android.util.Log. It is
// not the game's log: the game's switch (Log::setEnabled) does not silence it. Lines go to
// standard error unless a sink is set (tests capture them).
#include <functional>
#include <string_view>

namespace qp::bridge {

using SystemLogSink = std::function<void(std::string_view line)>;

void writeSystemLog(std::string_view line);
// Empty: back to standard error.
void setSystemLogSink(SystemLogSink sink);

}  // namespace qp::bridge
