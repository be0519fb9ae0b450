#pragma once
// Every step the file store takes on disk (reading, creating, writing, flushing, renaming or
// removing a file) is announced here just before it is taken. The game installs no listener.
// The store's tests do: the crash child stops its process at the k-th step, for each k in turn,
// and a listener that throws stands in for a read that runs out of memory.
#include <string>
#include <string_view>

namespace qp {

using FileStepHook = void (*)(std::string_view step, const std::string& file);

// One listener for the process; nullptr removes it.
void setFileStepHook(FileStepHook hook);
void announceFileStep(std::string_view step, const std::string& file);

}  // namespace qp
