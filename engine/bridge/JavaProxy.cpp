/*
 * Posts a listener call with copied arguments and a shared self, so both outlive the caller.
 */
#include "engine/bridge/JavaProxy.h"

namespace qp::bridge {

JavaValue MainThreadProxy::invoke(const std::string& method, const JavaArgs& args) {
  mainThread_([self = shared_from_this(), method, args] { self->onCall(method, args); });
  return {};
}

}  // namespace qp::bridge
