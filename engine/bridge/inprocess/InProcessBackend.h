#pragma once
// The in-process backend: the Java classes the game calls, written in C++ under the same class
// and method names. The desktop game runs on it by default, so no JVM is needed to play; its
// stand-ins call their listeners from threads of their own, as the SDKs do.
//
// A class is a constructor, static methods and static fields; its objects are InProcessObjects,
// whose methods and fields are looked up by name. Methods are told apart by name and number of
// arguments; the kinds of the arguments are checked by the method itself (JavaValue::asInt...).
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/bridge/BridgeBackend.h"

namespace qp::bridge {

using Method = std::function<JavaValue(const JavaArgs&)>;

class InProcessObject : public ObjectHandle, public std::enable_shared_from_this<InProcessObject> {
 public:
  explicit InProcessObject(std::string className) : class_(std::move(className)) {}
  std::string className() const override { return class_; }

  // Any thread. BridgeError names the class and method when there is no such method or the
  // arguments do not fit. Every object answers equals(other), hashCode() and toString().
  virtual JavaValue call(const std::string& method, const JavaArgs& args);
  virtual JavaValue field(const std::string& name) const;

 protected:
  // Declared in the constructor; `arity` -1 takes any number.
  void method(std::string name, int arity, Method m);
  void setField(std::string name, JavaValue v);

 private:
  std::string class_;
  std::multimap<std::string, std::pair<int, Method>, std::less<>> methods_;
  mutable std::mutex fieldsMutex_;
  std::map<std::string, JavaValue, std::less<>> fields_;  // under fieldsMutex_
};

struct InProcessClass {
  std::function<std::shared_ptr<InProcessObject>(const JavaArgs&)> construct;  // empty: none
  std::multimap<std::string, std::pair<int, Method>, std::less<>> statics;
  std::map<std::string, std::function<JavaValue()>, std::less<>> staticFields;

  InProcessClass& constructor(std::function<std::shared_ptr<InProcessObject>(const JavaArgs&)> c) {
    construct = std::move(c);
    return *this;
  }
  InProcessClass& staticMethod(std::string name, int arity, Method m) {
    statics.emplace(std::move(name), std::make_pair(arity, std::move(m)));
    return *this;
  }
  InProcessClass& staticField(std::string name, std::function<JavaValue()> read) {
    staticFields.emplace(std::move(name), std::move(read));
    return *this;
  }
};

// A method of an in-process object: `Args` checks the count and names the argument in errors.
void requireArgs(const JavaArgs& args, std::size_t count, const std::string& where);

// Calls a method of any object of this backend (an in-process object or a listener proxy).
JavaValue callObject(const JavaObject& target, const std::string& method, const JavaArgs& args = {});

class InProcessBackend : public BridgeBackend {
 public:
  InProcessBackend();
  ~InProcessBackend() override;

  // Setting up (before other threads call): a second definition of a name replaces the first.
  void define(const std::string& className, InProcessClass c);
  // Runs when the backend goes, before its classes: a stand-in stops its threads here.
  void onShutdown(std::function<void()> step);

  std::string name() const override { return "in-process"; }
  JavaObject newObject(const std::string& className, const JavaArgs& args) override;
  JavaValue callStatic(const std::string& className, const std::string& method, const JavaArgs& args) override;
  JavaValue call(const JavaObject& target, const std::string& method, const JavaArgs& args) override;
  JavaValue field(const JavaObject& target, const std::string& name) override;
  JavaValue staticField(const std::string& className, const std::string& name) override;
  JavaObject implement(std::shared_ptr<JavaProxy> proxy) override;

 private:
  const InProcessClass& find(const std::string& className) const;
  mutable std::mutex mutex_;
  std::map<std::string, InProcessClass, std::less<>> classes_;
  std::vector<std::function<void()>> shutdown_;
};

// Wraps an in-process object into a JavaObject.
inline JavaObject wrap(std::shared_ptr<InProcessObject> o) { return JavaObject(std::move(o)); }
// The in-process object behind a handle; BridgeError when it is null or another backend's.
std::shared_ptr<InProcessObject> unwrap(const JavaObject& o, const std::string& where);

}  // namespace qp::bridge
