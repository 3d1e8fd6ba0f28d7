#include "auth/device_oidc.h"

namespace vn::auth {

Result<std::unique_ptr<api::APIClient>> DeviceOidcApiClient(
    ui::UI& ui, long long, const config::Config&, const std::string&, const std::string&,
    const std::string&, config::PluginContext&) {
  // Replaced by the device login once it lands.
  ui.Failed("device-oidc login is not available in this build");
  return Fail("device-oidc login is not available in this build");
}

}  // namespace vn::auth
