#pragma once
// The Java bridge: how the game reaches the publisher's SDKs and the few Android classes it
// calls. A JavaBridge is a small value (copy it into closures that run on other threads); the
// process has one current bridge, installed by the front end (or a test) at start-up.
//
//   JavaBridge java = JavaBridge::current();
//   JavaObject center = java.callStatic("cn.dazad.operate.OperateCenter", "getInstance").asObject();
//   bool in = java.call(center, "isLogin").asBool();
//   java.runOnInterfaceThread([java, center] { java.call(center, "logout"); });
#include <functional>
#include <memory>
#include <string>

#include "engine/bridge/BridgeBackend.h"

namespace qp::bridge {

// The engine's Android player class: its static field "currentActivity" holds the activity.
inline constexpr const char* kEnginePlayerClass = "qp.engine.EnginePlayer";

class JavaBridge {
 public:
  explicit JavaBridge(std::shared_ptr<BridgeBackend> backend);

  // The installed bridge; BridgeError when none is.
  static JavaBridge current();
  static bool installed();
  // Replaces the current bridge (an empty backend removes it).
  static void install(std::shared_ptr<BridgeBackend> backend);

  const std::string& backendName() const { return name_; }

  JavaObject newObject(const std::string& className, const JavaArgs& args = {}) const;
  JavaValue callStatic(const std::string& className, const std::string& method, const JavaArgs& args = {}) const;
  // Calling a method of null is a BridgeError naming the method.
  JavaValue call(const JavaObject& target, const std::string& method, const JavaArgs& args = {}) const;
  JavaValue field(const JavaObject& target, const std::string& name) const;
  JavaValue staticField(const std::string& className, const std::string& name) const;

  // A listener proxy: a Java object of proxy->interfaceName() that calls proxy->invoke.
  JavaObject implement(std::shared_ptr<JavaProxy> proxy) const;
  // A java.lang.Runnable whose run() calls fn (on whichever thread runs it). A BridgeError
  // thrown by fn is written to the log, not passed on: nobody waits for a posted step's outcome.
  JavaObject runnable(std::function<void()> fn) const;

  // The current Android activity, read from the engine's player class each time.
  JavaObject currentActivity() const;
  // Posts fn to the interface thread through the activity's runOnUiThread; returns at once
  // unless the caller is on that thread already (then fn runs now, as Android does).
  void runOnInterfaceThread(std::function<void()> fn) const;

 private:
  std::shared_ptr<BridgeBackend> backend_;
  std::string name_;
};

}  // namespace qp::bridge
