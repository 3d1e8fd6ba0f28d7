#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "api/api_client.h"
#include "auth/oauth2.h"
#include "config/config.h"
#include "core/result.h"
#include "ui/ui.h"

namespace vn::auth {

/// What the device login does outside this process, replaceable in tests.
struct LoginSeams {
  /// Opens an address in the browser; unset: OpenBrowser.
  std::function<Status(const std::string& url)> open_browser;
  /// Whether the provider's certificate is issued by an unknown authority; unset:
  /// IsServerCertSignedByUnknownAuthority.
  std::function<Result<bool>(const std::string& address, long long timeout_seconds)> probe;
  /// Clock and sleep of the token polling; unset: the real ones.
  std::optional<PollClock> clock;
};

/// The scopes the device login asks for.
inline const std::vector<std::string> kDeviceLoginScopes = {"openid", "profile", "email"};
/// The roles that make a user an administrator of the instance (compared exactly).
inline const std::vector<std::string> kAdminRoles = {"admin", "varnis-admin"};

/// The device OIDC login of init: asks the admin API for the provider, checks its certificate
/// authority (asking the user what to do with an unknown one), runs the device authorization
/// grant with the user's browser, checks the admin role and leaves client id, token endpoint,
/// tokens and expiry in `config` (the caller stores it). `timeout_seconds` bounds each request.
Status GetOidcInfoAndAuthenticate(const api::APIClient& api, config::Config& config,
                                  long long timeout_seconds, ui::UI& ui,
                                  const LoginSeams& seams = {});

}  // namespace vn::auth
