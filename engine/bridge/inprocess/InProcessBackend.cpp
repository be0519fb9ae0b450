/*
 * Finds Java classes, methods and fields by name and runs the C++ functions registered for them. A
 * static call goes through find to pick, which chooses by argument count, and on to invokePicked,
 * which adds the place to an error. An object call goes through unwrap to the object's own call,
 * which uses the same two helpers, while a proxy hands its calls on to a game listener.
 * Definitions must come before calls from other threads, because find returns a reference that is
 * used after the lock is released.
 */
#include "engine/bridge/inprocess/InProcessBackend.h"

#include <sstream>

namespace qp::bridge {

namespace {

// Picks the method of `name` that takes `count` arguments.
const Method* pick(const std::multimap<std::string, std::pair<int, Method>, std::less<>>& table,
                   const std::string& name, std::size_t count, bool& nameFound) {
  // Equal names keep their order of registration, so the first fit wins: a method taking any
  // number of arguments hides an exact match registered after it.
  auto [first, last] = table.equal_range(name);
  // Lets the caller tell a wrong argument count from an unknown method when nothing fits.
  nameFound = first != last;
  for (auto it = first; it != last; ++it)
    if (it->second.first < 0 || std::size_t(it->second.first) == count) return &it->second.second;
  return nullptr;
}

JavaValue invokePicked(const Method& m, const JavaArgs& args, const std::string& where) {
  try {
    return m(args);
  } catch (const BridgeError& e) {
    const std::string text = e.what();
    // Errors of nested calls already say where they happened.
    if (text.rfind(where, 0) == 0) throw;
    // An error that began in a different nested call gets this place in front of its own, so the
    // text reads from the outer call to the inner one.
    throw BridgeError(where + ": " + text);
  }
}

std::string argumentCount(std::size_t n) { return n == 1 ? "1 argument" : std::to_string(n) + " arguments"; }

// A Java object of an interface whose methods call a game object.
class ProxyObject : public InProcessObject {
 public:
  // The base is initialised first, so the interface name is read before p is moved into the
  // member.
  explicit ProxyObject(std::shared_ptr<JavaProxy> p) : InProcessObject(p->interfaceName()), proxy_(std::move(p)) {}
  JavaValue call(const std::string& method, const JavaArgs& args) override {
    // These three are answered here, so a game listener need not handle them. The same names with
    // another argument count do go to the listener.
    if ((method == "equals" && args.size() == 1) || (method == "hashCode" && args.empty()) ||
        (method == "toString" && args.empty()))
      return InProcessObject::call(method, args);
    return proxy_->invoke(method, args);
  }

 private:
  std::shared_ptr<JavaProxy> proxy_;
};

}  // namespace

void requireArgs(const JavaArgs& args, std::size_t count, const std::string& where) {
  if (args.size() != count) throw BridgeError(where + " takes " + argumentCount(count) + ", got " + std::to_string(args.size()));
}

// Adds an overload and does not replace one. The table has no lock, so it must be filled before
// the object is shared.
void InProcessObject::method(std::string name, int arity, Method m) {
  methods_.emplace(std::move(name), std::make_pair(arity, std::move(m)));
}

void InProcessObject::setField(std::string name, JavaValue v) {
  std::lock_guard lock(fieldsMutex_);
  fields_[std::move(name)] = std::move(v);
}

JavaValue InProcessObject::call(const std::string& method, const JavaArgs& args) {
  const std::string where = class_ + "." + method;
  bool nameFound = false;
  // Registered methods come first, so a class can put its own toString in place of the built-in
  // one below.
  if (const Method* m = pick(methods_, method, args.size(), nameFound)) return invokePicked(*m, args, where);
  // Identity, not content: two archives with the same fields are not equal, and a null or string
  // argument gives false.
  if (method == "equals" && args.size() == 1) return args[0].isObject() && args[0].asObject().handle().get() == this;
  // The mask clears the sign bit, so the hash is never negative.
  if (method == "hashCode" && args.empty()) return int(std::hash<const void*>()(this) & 0x7fffffff);
  if (method == "toString" && args.empty()) {
    std::ostringstream s;
    s << class_ << "@" << static_cast<const void*>(this);
    return s.str();
  }
  if (nameFound) throw BridgeError(where + " takes no " + argumentCount(args.size()));
  throw BridgeError(class_ + " has no method " + method);
}

JavaValue InProcessObject::field(const std::string& name) const {
  std::lock_guard lock(fieldsMutex_);
  auto it = fields_.find(name);
  if (it == fields_.end()) throw BridgeError(class_ + " has no field " + name);
  // The copy is made before the lock is released, so a setField on another thread cannot disturb
  // it.
  return it->second;
}

JavaValue callObject(const JavaObject& target, const std::string& method, const JavaArgs& args) {
  return unwrap(target, "calling " + method)->call(method, args);
}

std::shared_ptr<InProcessObject> unwrap(const JavaObject& o, const std::string& where) {
  if (!o) throw BridgeError(where + " on a null object");
  auto p = std::dynamic_pointer_cast<InProcessObject>(o.handle());
  if (!p) throw BridgeError(where + ": an object of another bridge backend (" + o.className() + ")");
  return p;
}

InProcessBackend::InProcessBackend() = default;

// The steps are swapped out under the lock and run without it, so a step may use the backend
// without deadlock. They run in reverse: registered A then B, they run B then A. The classes are
// still there meanwhile, as members are destroyed after this body.
InProcessBackend::~InProcessBackend() {
  std::vector<std::function<void()>> steps;
  {
    std::lock_guard lock(mutex_);
    steps.swap(shutdown_);
  }
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) (*it)();
}

void InProcessBackend::define(const std::string& className, InProcessClass c) {
  std::lock_guard lock(mutex_);
  classes_.insert_or_assign(className, std::move(c));
}

void InProcessBackend::onShutdown(std::function<void()> step) {
  std::lock_guard lock(mutex_);
  shutdown_.push_back(std::move(step));
}

const InProcessClass& InProcessBackend::find(const std::string& className) const {
  std::lock_guard lock(mutex_);
  auto it = classes_.find(className);
  if (it == classes_.end()) throw BridgeError("no Java class " + className);
  return it->second;  // classes are not removed, and defined before other threads call
}

JavaObject InProcessBackend::newObject(const std::string& className, const JavaArgs& args) {
  const InProcessClass& c = find(className);
  // A class that offers only static methods or fields leaves construct empty.
  if (!c.construct) throw BridgeError(className + " has no public constructor");
  try {
    return wrap(c.construct(args));
  } catch (const BridgeError& e) {
    throw BridgeError("new " + className + ": " + e.what());
  }
}

JavaValue InProcessBackend::callStatic(const std::string& className, const std::string& method, const JavaArgs& args) {
  const InProcessClass& c = find(className);
  const std::string where = className + "." + method;
  bool nameFound = false;
  if (const Method* m = pick(c.statics, method, args.size(), nameFound)) return invokePicked(*m, args, where);
  if (nameFound) throw BridgeError(where + " takes no " + argumentCount(args.size()));
  throw BridgeError(className + " has no static method " + method);
}

JavaValue InProcessBackend::call(const JavaObject& target, const std::string& method, const JavaArgs& args) {
  return unwrap(target, "calling " + method)->call(method, args);
}

JavaValue InProcessBackend::field(const JavaObject& target, const std::string& name) {
  return unwrap(target, "reading field " + name)->field(name);
}

JavaValue InProcessBackend::staticField(const std::string& className, const std::string& name) {
  const InProcessClass& c = find(className);
  auto it = c.staticFields.find(name);
  if (it == c.staticFields.end()) throw BridgeError(className + " has no static field " + name);
  // The reader runs on each access; a class that wants one constant object must return the same
  // handle each time.
  return it->second();
}

JavaObject InProcessBackend::implement(std::shared_ptr<JavaProxy> proxy) {
  return wrap(std::make_shared<ProxyObject>(std::move(proxy)));
}

}  // namespace qp::bridge
