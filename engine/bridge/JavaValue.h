#pragma once
// What crosses the Java bridge: null, a boolean, an int, a string or a handle of a Java object.
// The publisher's SDKs pass nothing else (their longs and floats are never read by the game).
//
// A JavaObject is a shared handle: copies point at one Java object, any thread may hold, copy
// and drop one (unlike a Ref), and the object is let go when the last copy goes. A default one
// is Java's null.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qp::bridge {

// A failed bridge call: an unknown class, method or field, arguments that fit no method, or an
// exception thrown on the Java side. The text names the class and member.
class BridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a backend keeps for one Java object.
class ObjectHandle {
 public:
  virtual ~ObjectHandle() = default;
  virtual std::string className() const = 0;
};

class JavaObject {
 public:
  JavaObject() = default;
  explicit JavaObject(std::shared_ptr<ObjectHandle> h) : handle_(std::move(h)) {}
  explicit operator bool() const { return handle_ != nullptr; }
  bool isNull() const { return handle_ == nullptr; }
  const std::shared_ptr<ObjectHandle>& handle() const { return handle_; }
  // "null" for the null object.
  std::string className() const { return handle_ ? handle_->className() : "null"; }

 private:
  std::shared_ptr<ObjectHandle> handle_;
};

class JavaValue {
 public:
  JavaValue() = default;
  JavaValue(std::nullptr_t) {}
  JavaValue(bool b) : v_(b) {}
  JavaValue(int i) : v_(i) {}
  JavaValue(const char* s) : v_(std::string(s)) {}
  JavaValue(std::string s) : v_(std::move(s)) {}
  JavaValue(std::string_view s) : v_(std::string(s)) {}
  JavaValue(JavaObject o) {
    if (o) v_ = std::move(o);
  }

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  bool isBool() const { return std::holds_alternative<bool>(v_); }
  bool isInt() const { return std::holds_alternative<int>(v_); }
  bool isString() const { return std::holds_alternative<std::string>(v_); }
  bool isObject() const { return std::holds_alternative<JavaObject>(v_); }

  // Each throws BridgeError naming what was wanted and what came, when the kinds differ.
  bool asBool() const;
  int asInt() const;
  const std::string& asString() const;
  // Null reads as the null object; a string is not an object here.
  JavaObject asObject() const;

  // "null", "true", "12", "\"text\"" or "<object of class X>": for messages.
  std::string describe() const;

 private:
  std::variant<std::monostate, bool, int, std::string, JavaObject> v_;
};

using JavaArgs = std::vector<JavaValue>;

}  // namespace qp::bridge
