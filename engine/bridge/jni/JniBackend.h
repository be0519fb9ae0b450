#pragma once
// The JNI backend: an embedded JVM running our Java stand-ins (compiled into a jar at build
// time) behind the same class and method names as the Android device's. Calls go through the
// small Java class qp.bridge.Dispatch, which picks methods by reflection; listener proxies are
// java.lang.reflect.Proxy objects whose methods call back into C++ (qp.bridge.NativeHandler).
//
// JNI allows one JVM per process, and it cannot be started again once ended: the first start()
// makes it and it lives until the process ends; later starts return the same backend.
#include <memory>
#include <string>
#include <vector>

#include "engine/bridge/BridgeBackend.h"

namespace qp::bridge {

class JniBackend : public BridgeBackend {
 public:
  // BridgeError when the JVM cannot be made or a jar lacks the bridge's own classes. The class
  // path of a second start must match the first.
  static std::shared_ptr<JniBackend> start(const std::vector<std::string>& classPath);
  // How long the JVM took to start, in seconds (0 for a backend started earlier).
  double startSeconds() const { return startSeconds_; }

  std::string name() const override { return "jni"; }
  JavaObject newObject(const std::string& className, const JavaArgs& args) override;
  JavaValue callStatic(const std::string& className, const std::string& method, const JavaArgs& args) override;
  JavaValue call(const JavaObject& target, const std::string& method, const JavaArgs& args) override;
  JavaValue field(const JavaObject& target, const std::string& name) override;
  JavaValue staticField(const std::string& className, const std::string& name) override;
  JavaObject implement(std::shared_ptr<JavaProxy> proxy) override;

 private:
  explicit JniBackend(double startSeconds) : startSeconds_(startSeconds) {}
  double startSeconds_;
};

}  // namespace qp::bridge
