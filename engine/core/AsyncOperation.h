#pragma once
// An operation that completes later (a scene load or unload). Routines can wait for it.
#include <string>

#include "engine/core/Ref.h"

namespace qp {

class AsyncOperation : public RefTarget {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : progress_; }
  // Empty when the operation succeeded.
  const std::string& error() const { return error_; }
  bool succeeded() const { return done_ && error_.empty(); }

  void setProgress(float p) { progress_ = p; }
  void complete() { done_ = true; }
  void fail(std::string message) {
    error_ = std::move(message);
    done_ = true;
  }

 private:
  bool done_ = false;
  float progress_ = 0;
  std::string error_;
};

using AsyncOp = Ref<AsyncOperation>;

}  // namespace qp
