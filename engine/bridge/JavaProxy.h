#pragma once
// A game object standing in for a Java interface (a listener of an SDK). The bridge makes a real
// object of the interface whose methods call invoke(), on whatever thread the Java side calls
// from: an SDK's own thread, the interface thread, a test's threads.
//
// Game state lives on the main thread, so a listener of the game derives from MainThreadProxy:
// its invoke only posts the call to the main-thread queue, and onCall runs there in the order
// the calls came. (The SDKs call their listeners from threads of their own choosing; a handler
// that touched the game from there would race the frame.)
#include <memory>
#include <string>

#include "engine/bridge/JavaValue.h"
#include "engine/core/MainThreadQueue.h"

namespace qp::bridge {

class JavaProxy {
 public:
  explicit JavaProxy(std::string interfaceName) : interface_(std::move(interfaceName)) {}
  virtual ~JavaProxy() = default;
  JavaProxy(const JavaProxy&) = delete;
  JavaProxy& operator=(const JavaProxy&) = delete;

  // The Java interface, by its binary name ("cn.dazad.operate.OperateCenter$OnQuitGameListener").
  const std::string& interfaceName() const { return interface_; }

  // Any thread. The result goes back as the Java method's result (null for a void method);
  // a BridgeError thrown here reaches the Java caller as an exception.
  virtual JavaValue invoke(const std::string& method, const JavaArgs& args) = 0;

 private:
  std::string interface_;
};

class MainThreadProxy : public JavaProxy, public std::enable_shared_from_this<MainThreadProxy> {
 public:
  MainThreadProxy(std::string interfaceName, MainThreadQueue::Poster mainThread)
      : JavaProxy(std::move(interfaceName)), mainThread_(std::move(mainThread)) {}

  // Posts and returns null at once; a call after the world is gone is dropped.
  JavaValue invoke(const std::string& method, const JavaArgs& args) final;

 protected:
  // On the main thread.
  virtual void onCall(const std::string& method, const JavaArgs& args) = 0;

 private:
  MainThreadQueue::Poster mainThread_;
};

}  // namespace qp::bridge
