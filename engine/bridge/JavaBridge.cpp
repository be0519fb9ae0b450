#include "engine/bridge/JavaBridge.h"

#include <mutex>

#include "engine/appsupport/Log.h"

namespace qp::bridge {

namespace {
std::mutex installedMutex;
std::shared_ptr<BridgeBackend> installedBackend;  // under installedMutex

class RunnableProxy : public JavaProxy {
 public:
  explicit RunnableProxy(std::function<void()> fn) : JavaProxy("java.lang.Runnable"), fn_(std::move(fn)) {}
  JavaValue invoke(const std::string& method, const JavaArgs&) override {
    if (method != "run") throw BridgeError("java.lang.Runnable has no method " + method);
    try {
      fn_();
    } catch (const BridgeError& e) {
      Log::global().error(std::string("a step posted to the interface thread failed: ") + e.what());
    }
    return {};
  }

 private:
  std::function<void()> fn_;
};
}  // namespace

JavaBridge::JavaBridge(std::shared_ptr<BridgeBackend> backend) : backend_(std::move(backend)) {
  if (!backend_) throw BridgeError("a Java bridge needs a backend");
  name_ = backend_->name();
}

JavaBridge JavaBridge::current() {
  std::lock_guard lock(installedMutex);
  if (!installedBackend) throw BridgeError("no Java bridge is installed");
  return JavaBridge(installedBackend);
}

bool JavaBridge::installed() {
  std::lock_guard lock(installedMutex);
  return installedBackend != nullptr;
}

void JavaBridge::install(std::shared_ptr<BridgeBackend> backend) {
  std::shared_ptr<BridgeBackend> old;
  std::lock_guard lock(installedMutex);
  old.swap(installedBackend);
  installedBackend = std::move(backend);
  // `old` goes after the lock (declared before it): a backend's end joins its threads.
}

JavaObject JavaBridge::newObject(const std::string& className, const JavaArgs& args) const {
  return backend_->newObject(className, args);
}

JavaValue JavaBridge::callStatic(const std::string& className, const std::string& method, const JavaArgs& args) const {
  return backend_->callStatic(className, method, args);
}

JavaValue JavaBridge::call(const JavaObject& target, const std::string& method, const JavaArgs& args) const {
  if (!target) throw BridgeError("calling " + method + " on a null object");
  return backend_->call(target, method, args);
}

JavaValue JavaBridge::field(const JavaObject& target, const std::string& name) const {
  if (!target) throw BridgeError("reading field " + name + " of a null object");
  return backend_->field(target, name);
}

JavaValue JavaBridge::staticField(const std::string& className, const std::string& name) const {
  return backend_->staticField(className, name);
}

JavaObject JavaBridge::implement(std::shared_ptr<JavaProxy> proxy) const {
  if (!proxy) throw BridgeError("implementing a Java interface with no proxy");
  return backend_->implement(std::move(proxy));
}

JavaObject JavaBridge::runnable(std::function<void()> fn) const {
  return implement(std::make_shared<RunnableProxy>(std::move(fn)));
}

JavaObject JavaBridge::currentActivity() const { return staticField(kEnginePlayerClass, "currentActivity").asObject(); }

void JavaBridge::runOnInterfaceThread(std::function<void()> fn) const {
  JavaObject activity = currentActivity();
  if (!activity) throw BridgeError(std::string(kEnginePlayerClass) + ".currentActivity is null");
  call(activity, "runOnUiThread", {runnable(std::move(fn))});
}

}  // namespace qp::bridge
