#include "engine/bridge/AndroidPermissions.h"

namespace qp::bridge {

namespace {
class DesktopPermissions : public PermissionService {
 public:
  bool hasPermission(const std::string&) override { return true; }
  void requestPermission(const std::string& permission, PermissionCallbacks callbacks) override {
    if (callbacks.granted) callbacks.granted(permission);
  }
};
std::shared_ptr<PermissionService>& installed() {
  static std::shared_ptr<PermissionService> s = std::make_shared<DesktopPermissions>();
  return s;
}
}  // namespace

PermissionService& PermissionService::current() { return *installed(); }

void PermissionService::install(std::shared_ptr<PermissionService> service) {
  installed() = service ? std::move(service) : std::make_shared<DesktopPermissions>();
}

}  // namespace qp::bridge
