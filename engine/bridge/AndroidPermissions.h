#pragma once
// The platform's permission service: whether a permission is held, and a request for it with
// its three outcomes. On the desktop every permission is held (the default service); tests and
// a device front end install their own.
#include <functional>
#include <memory>
#include <string>

namespace qp::bridge {

struct PermissionCallbacks {
  std::function<void(const std::string& permission)> granted;
  std::function<void(const std::string& permission)> denied;
  std::function<void(const std::string& permission)> deniedAndDontAskAgain;
};

class PermissionService {
 public:
  virtual ~PermissionService() = default;
  virtual bool hasPermission(const std::string& permission) = 0;
  // The outcome comes later, on the main thread.
  virtual void requestPermission(const std::string& permission, PermissionCallbacks callbacks) = 0;

  static PermissionService& current();
  // Null: back to the desktop's, which holds every permission.
  static void install(std::shared_ptr<PermissionService> service);
};

}  // namespace qp::bridge
