#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "api/api_client.h"
#include "config/config.h"
#include "config/plugin_context.h"
#include "core/result.h"
#include "ui/ui.h"

namespace vn::auth {

/// The admin API client of a device-OIDC user: refreshes the stored access token when it is about
/// to expire, then sends it as a bearer token. Failures have been printed when it returns one.
Result<std::unique_ptr<api::APIClient>> DeviceOidcApiClient(ui::UI& ui, long long timeout_seconds,
                                                            const config::Config& config,
                                                            const std::string& admin_endpoint,
                                                            const std::string& client_auth_endpoint,
                                                            const std::string& schema_reg_endpoint,
                                                            config::PluginContext& context);

/// The same with the clock that decides whether the token has expired.
Result<std::unique_ptr<api::APIClient>> DeviceOidcApiClient(
    ui::UI& ui, long long timeout_seconds, const config::Config& config,
    const std::string& admin_endpoint, const std::string& client_auth_endpoint,
    const std::string& schema_reg_endpoint, config::PluginContext& context,
    const std::function<std::chrono::system_clock::time_point()>& now);

/// The lock file that serialises token refreshes of one plug-in configuration file.
std::string TokenLockPath(const std::string& config_path);

}  // namespace vn::auth
