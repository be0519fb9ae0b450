/*
 * Keeps the process-wide listener and calls it directly, on the announcing thread, if one is set.
 */
#include "engine/prefs/FileSteps.h"

namespace qp {

namespace {
FileStepHook g_hook = nullptr;
}

void setFileStepHook(FileStepHook hook) { g_hook = hook; }

void announceFileStep(std::string_view step, const std::string& file) {
  if (g_hook) g_hook(step, file);
}

}  // namespace qp
