#pragma once
// What a backend of the Java bridge does: an embedded JVM (JniBackend) or classes written in C++
// under the same Java names (InProcessBackend). Every operation may be called from any thread.
// Class names are binary names ("cn.dazad.operate.OperateConfig$Builder"); a method is found by
// its name and by the number and kinds of the arguments.
#include <memory>
#include <string>

#include "engine/bridge/JavaProxy.h"
#include "engine/bridge/JavaValue.h"

namespace qp::bridge {

class BridgeBackend {
 public:
  virtual ~BridgeBackend() = default;
  virtual std::string name() const = 0;

  // Each throws BridgeError naming the class and member when it cannot be done.
  virtual JavaObject newObject(const std::string& className, const JavaArgs& args) = 0;
  virtual JavaValue callStatic(const std::string& className, const std::string& method, const JavaArgs& args) = 0;
  virtual JavaValue call(const JavaObject& target, const std::string& method, const JavaArgs& args) = 0;
  virtual JavaValue field(const JavaObject& target, const std::string& name) = 0;
  virtual JavaValue staticField(const std::string& className, const std::string& name) = 0;
  // A Java object of the proxy's interface whose methods call the proxy.
  virtual JavaObject implement(std::shared_ptr<JavaProxy> proxy) = 0;
};

}  // namespace qp::bridge
